// The cross-save records and the achievements: every change rewrites the
// game's file (units met wait for the checkpoint), refused changes write
// nothing or log, a damaged file is moved aside, and a project load
// re-points both stores at its own files.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/game/achievements.h"
#include "engine/game/game_state.h"
#include "engine/game/persistent_data.h"
#include "engine/game/persistent_records.h"
#include "engine/game/save_writer.h"
#include "engine/rules/query_functions.h"
#include "harness/log_capture.h"
#include "harness/singletons.h"
#include "harness/test_support.h"
#include "utilities/save_format.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class CrossSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_singletons();
    use_game("Alpha");
  }
  void TearDown() override { reset_singletons(); }

  // Loads both stores for that game nid, as a project load does.
  static void use_game(const char* game_nid) {
    db().constants.get("game_nid")->set_value(Value(game_nid));
    persistent_records::reset();
    achievements::reset();
  }
  // The records are written on the save writer thread: each look at a file
  // first waits for it.
  static Value file(const std::string& name) {
    wait_for_saves();
    return read_save_file(fs::path("saves") / name, game().save_types());
  }
  static fs::file_time_type stamp(const std::string& name) {
    wait_for_saves();
    return fs::last_write_time(fs::path("saves") / name);
  }
  // Marks the file as old, so that a rewrite shows in its time stamp.
  static void age(const std::string& name) {
    wait_for_saves();
    fs::last_write_time(fs::path("saves") / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
  }

  ScenarioFolder folder;
};

TEST_F(CrossSaveTest, RecordOperationsWriteOnlyWhenSomethingChanges) {
  PersistentRecordManager& records = RECORDS();
  EXPECT_FALSE(fs::exists("saves"));  // nothing written by loading
  records.create("ending", Value(2));
  const std::string name = "Alpha-persistent_records.p";
  wait_for_saves();
  ASSERT_TRUE(fs::exists(fs::path("saves") / name));  // the folder is made on the first write

  age(name);
  auto before = stamp(name);
  LogCapture log;
  records.create("ending", Value(5));   // exists: unchanged, nothing written
  records.update("missing", Value(1));  // missing: logged
  records.delete_record("missing");
  records.unlock_difficulty("ending");  // any record of that nid counts as unlocked
  EXPECT_EQ(stamp(name), before);
  EXPECT_EQ(records.get("ending"), Value(2));
  EXPECT_TRUE(log.contains("Record with nid of ending already exists"));
  EXPECT_TRUE(log.contains("Record with nid of missing doesn't exist"));
  EXPECT_TRUE(log.contains("Difficulty with nid of ending already unlocked"));

  records.replace("fresh", Value("made"));
  records.update("ending", Value(3));
  records.replace("locked_mode", Value(false));
  records.unlock_difficulty("locked_mode");
  EXPECT_FALSE(records.check_difficulty_unlocked("locked_mode"));
  records.unlock_song("Theme");
  records.replace("Hymn", Value("yes"));
  EXPECT_TRUE(records.check_song_unlocked("Theme"));
  EXPECT_TRUE(records.check_song_unlocked("Hymn"));
  EXPECT_FALSE(records.check_song_unlocked("Dirge"));
  records.unlock_support_rank("Alden | Brisa", "C");
  records.unlock_support_rank("Alden | Brisa", "C");
  EXPECT_TRUE(records.check_support_unlocked("Alden | Brisa", "C"));
  EXPECT_FALSE(records.check_support_unlocked("Alden | Brisa", "B"));
  EXPECT_EQ(records.check_support_room_unlocked(), Value());
  records.unlock_support_room();
  EXPECT_EQ(records.check_support_room_unlocked(), Value(true));
  records.delete_record("fresh");

  const Value stored = file(name);
  std::vector<std::string> nids;
  for (const Value& entry : stored.items()) nids.push_back(entry.find("nid")->as_string());
  EXPECT_EQ(nids, (std::vector<std::string>{"ending", "locked_mode", "Theme", "Hymn", "Alden | Brisa",
                                            "_support_room_unlocked"}));
  EXPECT_EQ(*stored.items()[4].find("value"), Value::list({Value("C")}));
}

TEST_F(CrossSaveTest, UnitsMetAreWrittenOnceEachAndAProjectWithoutAFileEmptiesTheStore) {
  const std::string name = "Alpha-persistent_records.p";
  RECORDS().mark_unit_as_loaded("Alden");
  RECORDS().mark_unit_as_loaded("Brisa");
  wait_for_saves();
  EXPECT_FALSE(fs::exists(fs::path("saves") / name)) << "units met wait for the checkpoint";
  RECORDS().flush();
  EXPECT_EQ(file(name).items().size(), 1u);
  age(name);
  const auto before = stamp(name);
  LogCapture log;
  RECORDS().mark_unit_as_loaded("Alden");
  RECORDS().flush();
  EXPECT_EQ(stamp(name), before) << "nothing new: the checkpoint writes nothing";
  EXPECT_TRUE(log.contains("Unit with nid of Alden already unlocked"));
  RECORDS().mark_unit_as_loaded("Vesk");
  EXPECT_TRUE(RECORDS().check_unit_loaded("Brisa"));
  EXPECT_FALSE(RECORDS().check_unit_loaded("Wren"));

  // Switching games writes what waits to the game it belongs to.
  use_game("Beta");
  EXPECT_EQ(RECORDS().size(), 0u);
  EXPECT_TRUE(log.contains("No persistent data file found at saves/Beta-persistent_records.p"));
  use_game("Alpha");
  EXPECT_EQ(RECORDS().get("_loaded_units"), Value::list({Value("Alden"), Value("Brisa"), Value("Vesk")}));
}

// Records are kept in the form the file holds; one read in another form
// (keys in another order, a key missing) is held and written back as a
// write makes it, a repeated nid keeps its first record, and every record
// stays found by nid after one is deleted.
TEST_F(CrossSaveTest, RecordsInAnyReadableFormAreFoundByNidAndWrittenInTheirOwnForm) {
  const std::string name = "Alpha-persistent_records.p";
  const auto record = [](Value nid, Value value) { return Value::dict({{"nid", nid}, {"value", value}}); };
  fs::create_directories("saves");
  write_save_file(fs::path("saves") / name,
                  Value::list({record("a", 1), Value::dict({{"value", 2}, {"nid", "b"}}), record("a", 9),
                               Value::dict({{"nid", "c"}}), record("d", Value::list({4}))}),
                  game().save_types());
  LogCapture log;
  persistent_records::reset();
  EXPECT_TRUE(log.contains("a already present in data"));
  EXPECT_EQ(RECORDS().keys(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(RECORDS().get("a"), Value(1));
  EXPECT_EQ(RECORDS().get("b"), Value(2));
  EXPECT_EQ(RECORDS().get("c"), Value());

  RECORDS().delete_record("a");
  EXPECT_EQ(RECORDS().get("b"), Value(2));
  EXPECT_EQ(RECORDS().get("d"), Value::list({4}));
  RECORDS().update("d", Value::list({4, 5}));
  wait_for_saves();
  EXPECT_EQ(read_file(fs::path("saves") / name),
            write_save_bytes(Value::list({record("b", 2), record("c", Value()), record("d", Value::list({4, 5}))}),
                             game().save_types()));
}

// A file that cannot be read, or reads without being a list of records, is
// moved aside before anything can write over it; an earlier damaged copy is
// kept; records that do read are kept and written to the new file.
TEST_F(CrossSaveTest, AnUnreadableRecordsFileIsMovedAsideBeforeAnyWrite) {
  const fs::path file_path = fs::path("saves") / "Alpha-persistent_records.p";
  const fs::path aside = fs::path("saves") / "Alpha-persistent_records.p.damaged";
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t records_kept;
  };
  const std::string one_good_one_bad =
      write_save_bytes(Value::list({Value::dict({{"nid", Value("ending")}, {"value", Value(2)}}), Value(7)}),
                       game().save_types());
  const auto bytes_of = [](std::vector<Value> records) {
    return write_save_bytes(Value::list(std::move(records)), game().save_types());
  };
  const Value ending = Value::dict({{"nid", Value("ending")}, {"value", Value(2)}});
  const std::vector<Case> cases = {
      {"truncated", "{\"format\": \"quo", 0},
      {"no list", write_save_bytes(Value::dict({{"nid", Value("x")}}), game().save_types()), 0},
      {"one record unreadable", one_good_one_bad, 1},
      {"a record without a nid", bytes_of({ending, Value::dict({{"value", Value(5)}})}), 1},
      {"a record with an empty nid", bytes_of({Value::dict({{"nid", Value("")}, {"value", Value(5)}}), ending}), 1},
      {"a nid twice", bytes_of({ending, Value::dict({{"nid", Value("ending")}, {"value", Value(9)}})}), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("saves");
    fs::create_directories("saves");
    write_file(aside, "earlier damaged copy");
    write_file(file_path, c.bytes);
    LogCapture log;
    persistent_records::reset();
    EXPECT_EQ(RECORDS().size(), c.records_kept);
    const fs::path second = fs::path("saves") / "Alpha-persistent_records.p.damaged.1";
    EXPECT_EQ(read_file(aside), "earlier damaged copy");
    EXPECT_EQ(read_file(second), c.bytes);
    EXPECT_FALSE(fs::exists(file_path));
    EXPECT_TRUE(log.contains("saves/Alpha-persistent_records.p.damaged.1")) << "the warning names both files";
    EXPECT_TRUE(log.contains("Persistent data in saves/Alpha-persistent_records.p cannot be read"));
    if (c.records_kept > 0) EXPECT_EQ(RECORDS().get("ending"), Value(2)) << "the first record of a nid stays";

    RECORDS().create("fresh", Value(1));
    const Value stored = file("Alpha-persistent_records.p");
    EXPECT_EQ(stored.items().size(), c.records_kept + 1);
    EXPECT_EQ(read_file(second), c.bytes) << "the write leaves the damaged copy alone";
  }
}

// A large file is read while the start goes on: units met meanwhile join
// the records once they are there, in the order met, and the checkpoint
// writes them only when one of them is new; a look at the records waits for
// the read.
TEST_F(CrossSaveTest, ALargeRecordsFileIsReadWhileUnitsAreMetAndWrittenOnlyForNewOnes) {
  const std::string name = "Alpha-persistent_records.p";
  const auto record = [](Value nid, Value value) { return Value::dict({{"nid", nid}, {"value", value}}); };
  std::vector<Value> records;
  for (int i = 0; i < 20'000; ++i) records.push_back(record(Value(fmt::format("record_{:05d}", i)), Value(i)));
  records.push_back(record("_loaded_units", Value::list({Value("Brisa")})));
  fs::create_directories("saves");
  write_save_file(fs::path("saves") / name, Value::list(std::move(records)), game().save_types());
  ASSERT_GT(fs::file_size(fs::path("saves") / name), 1u << 20) << "large enough to be read in the background";

  persistent_records::reset();
  RECORDS().mark_unit_as_loaded("Alden");
  RECORDS().mark_unit_as_loaded("Brisa");
  RECORDS().mark_unit_as_loaded("Alden");
  RECORDS().flush();
  Value stored = file(name);
  ASSERT_EQ(stored.items().size(), 20'001u);
  EXPECT_EQ(*stored.items().back().find("value"), Value::list({Value("Brisa"), Value("Alden")}));
  EXPECT_EQ(RECORDS().get("record_19999"), Value(19'999));

  age(name);
  const auto before = stamp(name);
  persistent_records::reset();
  RECORDS().mark_unit_as_loaded("Brisa");
  RECORDS().flush();
  EXPECT_EQ(stamp(name), before) << "every unit met was there: nothing is written";

  persistent_records::reset();
  RECORDS().mark_unit_as_loaded("Wren");
  EXPECT_TRUE(RECORDS().check_unit_loaded("Wren"));
  EXPECT_TRUE(RECORDS().has_unsaved_changes());
  EXPECT_EQ(RECORDS().get("_loaded_units"), Value::list({Value("Brisa"), Value("Alden"), Value("Wren")}));
  RECORDS().flush();
  stored = file(name);
  EXPECT_EQ(*stored.items().back().find("value"), Value::list({Value("Brisa"), Value("Alden"), Value("Wren")}));
}

// Every warning about a record left out names the file; a record without a
// nid is refused at any time, not only when read.
TEST_F(CrossSaveTest, RecordsLeftOutAreWarnedNamingTheFileAndANamelessRecordIsRefused) {
  const std::string file_name = "saves/Alpha-persistent_records.p";
  fs::create_directories("saves");
  write_save_file(file_name,
                  Value::list({Value::dict({{"nid", Value("a")}, {"value", Value(1)}}),
                               Value::dict({{"nid", Value("a")}, {"value", Value(9)}}), Value::dict({{"value", 3}})}),
                  game().save_types());
  LogCapture log;
  persistent_records::reset();
  EXPECT_TRUE(log.contains(file_name + ": a already present in data"));
  EXPECT_TRUE(log.contains(file_name + ": a persistent record without a nid is skipped"));
  EXPECT_TRUE(log.contains("(records left out: 1 without a nid, 1 repeating an earlier nid)"));
  EXPECT_EQ(RECORDS().keys(), std::vector<std::string>{"a"});

  LogCapture refusals;
  RECORDS().create("", Value(1));
  RECORDS().replace("", Value(2));
  RECORDS().unlock_difficulty("");
  RECORDS().unlock_support_rank("", "C");
  EXPECT_EQ(refusals.count(LogLevel::Warning), 4u);
  EXPECT_TRUE(refusals.contains(file_name + ": create of a record without a nid is refused"));
  EXPECT_EQ(RECORDS().keys(), std::vector<std::string>{"a"});
  wait_for_saves();
  EXPECT_FALSE(fs::exists(file_name)) << "nothing refused is written";
}

// The achievements file is kept aside as the records file is: one holding no
// list, or one with an entry that cannot be read (or repeats a nid), is moved
// to "<name>.damaged" before any write, and the next change writes a fresh
// file of the achievements that read.
TEST_F(CrossSaveTest, AnAchievementsFileThatDoesNotReadWholeIsMovedAsideBeforeAnyWrite) {
  const fs::path file_path = fs::path("saves") / "Alpha-achievements.p";
  const fs::path aside = fs::path("saves") / "Alpha-achievements.p.damaged";
  const Value first = Value::dict({{"nid", Value("first")}, {"name", Value("First")}});
  const auto bytes_of = [](Value data) { return write_save_bytes(data, game().save_types()); };
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> kept;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"a dict", bytes_of(Value::dict({{"first", first}})), {}, "it holds no list of achievements"},
      {"one entry unreadable", bytes_of(Value::list({first, Value(7)})), {"first"}, "achievements left out: 1 unreadable"},
      {"a nid twice", bytes_of(Value::list({first, Value::dict({{"nid", Value("first")}, {"name", Value("Again")}})})),
       {"first"}, "achievements left out: 1 repeating an earlier nid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("saves");
    fs::create_directories("saves");
    write_file(file_path, c.bytes);
    LogCapture log;
    achievements::reset();
    std::vector<std::string> nids;
    for (const Achievement& achievement : ACHIEVEMENTS().achievements()) nids.push_back(achievement.nid);
    EXPECT_EQ(nids, c.kept);
    if (!c.kept.empty()) EXPECT_EQ(ACHIEVEMENTS().achievements().get("first")->name, "First");
    EXPECT_EQ(read_file(aside), c.bytes);
    EXPECT_FALSE(fs::exists(file_path));
    EXPECT_TRUE(log.contains(fmt::format("Persistent data in saves/Alpha-achievements.p cannot be read ({}); its "
                                         "bytes are kept in saves/Alpha-achievements.p.damaged",
                                         c.why)))
        << "the warning names both files";

    ACHIEVEMENTS().add_achievement("fresh", "Fresh", "");
    const Value stored = file("Alpha-achievements.p");
    EXPECT_EQ(stored.items().size(), c.kept.size() + 1);
    EXPECT_EQ(read_file(aside), c.bytes) << "the write leaves the damaged copy alone";
  }
}

TEST_F(CrossSaveTest, ADamagedFileReadsAsEmptyAndAFailedWriteIsLogged) {
  fs::create_directories("saves");
  write_file("saves/Alpha-achievements.p", "{not a save");
  LogCapture log;
  achievements::reset();
  EXPECT_EQ(ACHIEVEMENTS().achievements().size(), 0u);
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);

  // A folder where the file should be: the write fails, play goes on.
  fs::create_directories("saves/Alpha-persistent_records.p");
  RECORDS().create("x", Value(1));
  EXPECT_EQ(RECORDS().get("x"), Value(1));
  wait_for_saves();
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST_F(CrossSaveTest, AchievementsKeepTheirFirstDefinitionAndTrackCompletion) {
  AchievementManager& list = ACHIEVEMENTS();
  const std::string name = "Alpha-achievements.p";
  list.add_achievement("first_blood", "First Blood", "Defeat an enemy.");
  list.add_achievement("secret", "Secret", "???", false, true);
  age(name);
  auto before = stamp(name);
  LogCapture log;
  list.add_achievement("first_blood", "Other", "Other text");
  EXPECT_NE(stamp(name), before);  // rewritten all the same
  EXPECT_EQ(list.achievements().get("first_blood")->name, "First Blood");
  EXPECT_TRUE(log.contains("Attempted to define already existing achievement with nid first_blood"));

  EXPECT_TRUE(list.achievements().get("secret")->get_hidden());
  EXPECT_TRUE(list.complete_achievement("secret", true));
  EXPECT_FALSE(list.achievements().get("secret")->get_hidden());
  EXPECT_TRUE(list.check_achievement("secret"));
  // Condition texts ask the same store.
  EXPECT_TRUE(game().query_engine->has_achievement(Value("secret")));
  EXPECT_FALSE(game().query_engine->has_achievement(Value("first_blood"))) << "defined, not complete";
  EXPECT_FALSE(game().query_engine->has_achievement(Value("unknown")));
  EXPECT_FALSE(list.complete_achievement("secret", false));
  EXPECT_FALSE(list.check_achievement("secret"));
  EXPECT_FALSE(game().query_engine->has_achievement(Value("secret")));

  age(name);
  before = stamp(name);
  EXPECT_FALSE(list.complete_achievement("unknown", true));
  EXPECT_EQ(stamp(name), before);
  EXPECT_TRUE(log.contains("Attempted to complete non-existant achievement with nid unknown"));

  list.update_achievement("first_blood", "First Strike", "Hit first.", true);
  list.update_achievement("ghost", "", "", false);
  list.remove_achievement("ghost");
  EXPECT_TRUE(log.contains("Attempted to update non-existant achievement with nid ghost"));
  EXPECT_TRUE(log.contains("Attempted to remove non-existant achievement with nid ghost"));
  const Value stored = file(name);
  ASSERT_EQ(stored.items().size(), 2u);
  EXPECT_EQ(stored.items()[0], Value::dict({{Value("nid"), Value("first_blood")},
                                             {Value("name"), Value("First Strike")},
                                             {Value("desc"), Value("Hit first.")},
                                             {Value("complete"), Value(false)},
                                             {Value("hidden"), Value(true)}}));
}

TEST_F(CrossSaveTest, TwoGamesKeepTwoFilesAndAResetReplacesTheList) {
  ACHIEVEMENTS().add_achievement("alpha_win", "Win", "");
  use_game("Beta");
  EXPECT_EQ(ACHIEVEMENTS().achievements().size(), 0u);
  ACHIEVEMENTS().add_achievement("beta_win", "Win", "");
  ACHIEVEMENTS().clear_achievements();
  ACHIEVEMENTS().add_achievement("beta_loss", "Loss", "");
  use_game("Alpha");
  ASSERT_EQ(ACHIEVEMENTS().achievements().size(), 1u);
  EXPECT_EQ(ACHIEVEMENTS().achievements()[0].nid, "alpha_win");
  use_game("Beta");
  ASSERT_EQ(ACHIEVEMENTS().achievements().size(), 1u);
  EXPECT_EQ(ACHIEVEMENTS().achievements()[0].nid, "beta_loss");
  EXPECT_TRUE(fs::exists("saves/Alpha-achievements.p"));
  EXPECT_TRUE(fs::exists("saves/Beta-achievements.p"));

  LogCapture log;
  persistent_data::clear("saves/Alpha-achievements.p");
  EXPECT_TRUE(log.contains("Clearing data in saves/Alpha-achievements.p"));
  EXPECT_TRUE(log.contains("Saving persistent data to saves/Alpha-achievements.p"));
  EXPECT_EQ(file("Alpha-achievements.p"), Value::list());
}

}  // namespace
}  // namespace qv::test
