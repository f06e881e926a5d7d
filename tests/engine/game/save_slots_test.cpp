// Save files and slots on the demo's Prologue, in a scratch working
// folder: which files each kind of save writes and copies, the summary,
// slot names, deleting, loading a slot back, and the saves that must
// change nothing (a damaged state file, a state that cannot be written, a
// name that would leave "saves").

#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/actions/engine_actions.h"
#include "engine/actions/skill_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/component_system/native_components.h"
#include "engine/core/settings.h"
#include "engine/game/game_save.h"
#include "engine/game/game_state.h"
#include "engine/game/persistent_records.h"
#include "engine/game/save_slots.h"
#include "engine/game/save_writer.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/rules/equations.h"
#include "harness/demo_game.h"
#include "harness/log_capture.h"
#include "harness/singletons.h"
#include "harness/test_support.h"
#include "utilities/file_utils.h"
#include "utilities/save_format.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

using FileSet = std::set<std::string>;

class SaveSlotsTest : public ::testing::Test {
 protected:
  // The scratch folder first: the demo's cross-save records are read there.
  ScenarioFolder folder;
  DemoGame demo{DemoGame::Stores::working_folder};
  GameState& g = demo.game();

  void SetUp() override {
    register_game_save_types(g.save_types());
    register_engine_actions(g.action_registry());
    settings().set(setting::debug, 0);
    g.build_new();
    g.start_level("0");
    // Every unit on the map has updated its sight, as a load does.
    for (const auto& unit : g.get_all_units()) UpdateFogOfWar(unit).apply(game());
    wait_for_saves();
  }
  void TearDown() override { wait_for_saves(); }

  // The save files in "saves" (the cross-save records left out).
  static FileSet files() {
    FileSet out;
    for (const auto& entry : fs::directory_iterator("saves"))
      if (entry.path().filename().string().find("persistent") == std::string::npos)
        out.insert(entry.path().filename().string());
    return out;
  }
  static std::map<std::string, std::string> contents() {
    std::map<std::string, std::string> out;
    for (const std::string& file : files()) out[file] = read_whole_file(fs::path("saves") / file);
    return out;
  }
  static FileSet added(const FileSet& before, const FileSet& after) {
    FileSet out;
    for (const std::string& file : after)
      if (!before.contains(file)) out.insert(file);
    return out;
  }
  static FileSet pair(const std::string& stem) { return {"quorvane_demo-" + stem + ".p", "quorvane_demo-" + stem + ".pmeta"}; }
  static FileSet join(std::initializer_list<FileSet> sets) {
    FileSet out;
    for (const FileSet& s : sets) out.insert(s.begin(), s.end());
    return out;
  }
  bool save(const std::string& kind, std::optional<int> slot, std::optional<std::string> name = std::nullopt) {
    const bool ok = suspend_game(g, kind, slot, name);
    wait_for_saves();
    return ok;
  }
  std::string state_bytes() { return write_save_bytes(g.save().first, g.save_types()); }
};

// A save killed mid-write leaves its temporary sibling, as large as the
// slot; the start removes every one of them and nothing else.
TEST_F(SaveSlotsTest, TheStartRemovesTheTemporaryFilesOfSavesThatDidNotFinish) {
  fs::create_directories("saves");
  ASSERT_TRUE(save("battle", 0));
  const FileSet written = files();
  const std::string slot = read_whole_file("saves/quorvane_demo-0.p");
  for (const char* stale : {"quorvane_demo-0.p.tmp", "quorvane_demo-0.pmeta.tmp", "quorvane_demo-persistent.p.tmp"})
    std::ofstream(fs::path("saves") / stale, std::ios::binary) << slot;
  LogCapture log;
  remove_stale_save_temporaries();
  EXPECT_EQ(files(), written);
  EXPECT_FALSE(fs::exists("saves/quorvane_demo-persistent.p.tmp"));
  EXPECT_TRUE(log.contains("Removed saves/quorvane_demo-0.p.tmp, left behind by a save that did not finish"));
  EXPECT_EQ(read_whole_file("saves/quorvane_demo-0.p"), slot) << "the slot itself stays";
  // And with no saves folder at all, nothing happens.
  fs::remove_all("saves");
  remove_stale_save_temporaries();
  EXPECT_FALSE(fs::exists("saves"));
}

TEST_F(SaveSlotsTest, StartSavesWriteTheSlotItsRestartAndTheNextPreload) {
  fs::create_directories("saves");
  FileSet before = files();
  ASSERT_TRUE(save("start", 1));
  EXPECT_EQ(added(before, files()), join({pair("1"), pair("restart1"), pair("preload-0-0")}));
  EXPECT_EQ(g.current_save_slot, 1);

  ASSERT_TRUE(save("start", 1));
  ASSERT_TRUE(save("start", 1));
  EXPECT_TRUE(files().contains("quorvane_demo-preload-0-2.p"));
  fs::remove("saves/quorvane_demo-preload-0-1.p");
  fs::remove("saves/quorvane_demo-preload-0-1.pmeta");
  before = files();
  ASSERT_TRUE(save("start", 1));
  EXPECT_EQ(added(before, files()), pair("preload-0-1"));

  const Value summary = read_save_file("saves/quorvane_demo-1.pmeta", g.save_types());
  std::vector<std::string> keys;
  for (const auto& [key, _] : summary.as_dict().entries) keys.push_back(key.as_string());
  EXPECT_EQ(keys, (std::vector<std::string>{"playtime", "realtime", "version", "title", "mode", "level_nid",
                                            "level_title", "kind", "time", "disp"}));
  EXPECT_EQ(summary.get("kind"), Value("start"));
  EXPECT_TRUE(summary.get("time").is_datetime());
  EXPECT_TRUE(summary.get("disp").is_none());
}

TEST_F(SaveSlotsTest, SuspendTurnAndBattleSavesWriteOnlyWhatTheirKindAsks) {
  ASSERT_TRUE(save("start", 0));
  const std::string restart0 = read_whole_file("saves/quorvane_demo-restart0.p");

  FileSet before = files();
  ASSERT_TRUE(save("suspend", std::nullopt));
  EXPECT_EQ(added(before, files()), pair("suspend"));
  EXPECT_EQ(g.current_save_slot, 0);
  EXPECT_TRUE(fs::exists(SUSPEND_LOC()));

  before = files();
  ASSERT_TRUE(save("turn_change", std::nullopt, "quorvane_demo-turn_change-0-3"));
  EXPECT_EQ(added(before, files()), pair("turn_change-0-3"));

  g.turncount = 4;  // a later point of the chapter
  before = files();
  ASSERT_TRUE(save("battle", 2));
  EXPECT_EQ(added(before, files()), join({pair("2"), pair("restart2")}));
  EXPECT_EQ(read_whole_file("saves/quorvane_demo-restart2.p"), restart0);

  ASSERT_TRUE(save("battle", 0));  // from slot 2 into slot 0: slot 2's restart comes along
  ASSERT_TRUE(save("battle", 0));  // from slot 0 into slot 0: nothing to copy
  EXPECT_EQ(read_whole_file("saves/quorvane_demo-restart0.p"), restart0);
  EXPECT_NE(read_whole_file("saves/quorvane_demo-0.p"), restart0);
}

TEST_F(SaveSlotsTest, SlotNamesFollowKindTurnAndDebug) {
  ASSERT_TRUE(save("turn_change", std::nullopt, "quorvane_demo-turn_change-0-3"));
  ASSERT_TRUE(save("battle", 1));
  ASSERT_TRUE(save("suspend", std::nullopt));
  const std::vector<SaveSlot> turns = get_all_saves();
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0].get_name(), "Prologue - Turn 3");
  check_save_slots();
  EXPECT_EQ(SAVE_SLOTS().at(1).get_name(), "Prologue");
  EXPECT_EQ(SAVE_SLOTS().at(1).str(), "1: Prologue");
  EXPECT_EQ(SAVE_SLOTS().at(0).name, "--NO DATA--");
  EXPECT_TRUE(SAVE_SLOTS().at(0).empty());
  EXPECT_EQ(get_save_title(SAVE_SLOTS()).second.at(1), db().difficulty_modes.get("Normal")->color);

  settings().set(setting::debug, 1);
  EXPECT_EQ(SAVE_SLOTS().at(1).get_name(), "Prologue - battle");
  remove_suspend();
  EXPECT_TRUE(fs::exists(SUSPEND_LOC()));
  settings().set(setting::debug, 0);
  remove_suspend();
  EXPECT_FALSE(fs::exists(SUSPEND_LOC()));
}

// After a save into one slot, only that slot and its restart copy are read
// again; the other listed slots keep what they read before.
TEST_F(SaveSlotsTest, CheckingOneSlotRereadsItAndItsRestartOnly) {
  ASSERT_TRUE(save("start", 1));
  check_save_slots();
  ASSERT_TRUE(SAVE_SLOTS().at(2).empty());
  ASSERT_TRUE(save("start", 2));
  fs::remove("saves/quorvane_demo-1.pmeta");  // unseen until slot 1 is read again
  check_save_slot(2);
  EXPECT_EQ(SAVE_SLOTS().at(2).get_name(), "Prologue");
  EXPECT_FALSE(RESTART_SLOTS().at(2).empty());
  EXPECT_EQ(SAVE_SLOTS().at(1).get_name(), "Prologue");
  check_save_slot(1);
  EXPECT_TRUE(SAVE_SLOTS().at(1).empty());
  EXPECT_FALSE(RESTART_SLOTS().at(1).empty());
}

TEST_F(SaveSlotsTest, DeleteSaveTakesTheGivenOrCurrentSlotAndItsRestart) {
  for (int slot : {0, 1, 2}) ASSERT_TRUE(save("start", slot));
  g.current_save_slot = 0;
  const FileSet all = files();
  const auto gone = [&] {
    FileSet out;
    const FileSet now = files();
    for (const std::string& file : all)
      if (!now.contains(file)) out.insert(file);
    return out;
  };
  delete_save(g, 2);
  EXPECT_EQ(gone(), join({pair("2"), pair("restart2")}));
  delete_save(g, 0);  // slot 0 is a slot, not "no number"
  EXPECT_EQ(gone(), join({pair("2"), pair("restart2"), pair("0"), pair("restart0")}));
  g.current_save_slot = 1;
  delete_save(g);
  EXPECT_EQ(gone(), join({pair("2"), pair("restart2"), pair("0"), pair("restart0"), pair("1"), pair("restart1")}));

  g.current_save_slot.reset();
  LogCapture log;
  const FileSet left = files();
  delete_save(g);
  EXPECT_TRUE(log.contains("delete_save: num not provided and no current save slot"));
  EXPECT_EQ(files(), left);
}

TEST_F(SaveSlotsTest, ALoadedSlotResumesTheSavedGame) {
  g.turncount = 3;
  ASSERT_TRUE(save("battle", 1));
  const std::string saved = state_bytes();
  g.build_new();
  g.turncount = 9;
  check_save_slots();
  ASSERT_TRUE(SAVE_SLOTS().at(1).loadable());
  ASSERT_TRUE(load_game(g, SAVE_SLOTS().at(1)));
  EXPECT_EQ(g.current_save_slot, 1);
  EXPECT_EQ(g.turncount, 3);
  EXPECT_EQ(state_bytes(), saved);
}

// A listed slot has read and checked its state file; the load takes that
// state and reads nothing again, unless the file changed since the listing.
TEST_F(SaveSlotsTest, AListedSlotLoadsTheStateItCheckedUnlessTheFileChangedSince) {
  const fs::path file = "saves/quorvane_demo-1.p";
  const auto spoil = [&](std::optional<fs::file_time_type> keep_stamp) {
    const std::string bytes = read_whole_file(file);
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(bytes.size(), 'x'); }
    fs::last_write_time(file, keep_stamp ? *keep_stamp : fs::file_time_type::clock::now() + std::chrono::hours(1));
  };
  g.turncount = 3;
  ASSERT_TRUE(save("battle", 1));
  const std::string saved = state_bytes();

  SaveSlot listed("saves/quorvane_demo-1.pmeta", 1);
  ASSERT_TRUE(listed.loadable());
  spoil(fs::last_write_time(file));  // same size, same time stamp: not read again
  g.build_new();
  g.turncount = 9;
  ASSERT_TRUE(load_game(g, listed));
  EXPECT_EQ(g.turncount, 3);
  EXPECT_EQ(state_bytes(), saved);

  g.turncount = 5;
  EXPECT_FALSE(load_game(g, listed)) << "handed over once: a second load reads the spoiled file";
  EXPECT_TRUE(listed.damaged);
  EXPECT_EQ(g.turncount, 5);

  ASSERT_TRUE(save("battle", 1));
  SaveSlot changed("saves/quorvane_demo-1.pmeta", 1);
  ASSERT_TRUE(changed.loadable());
  spoil(std::nullopt);
  EXPECT_FALSE(load_game(g, changed)) << "a file changed after the listing is read again";
  EXPECT_EQ(g.turncount, 5);
}

TEST_F(SaveSlotsTest, ATruncatedStateFileIsRefusedAndItsSlotListedAsDamaged) {
  ASSERT_TRUE(save("battle", 1));
  ASSERT_TRUE(save("battle", 2));
  const std::string state = read_whole_file("saves/quorvane_demo-1.p");
  { std::ofstream("saves/quorvane_demo-1.p", std::ios::binary | std::ios::trunc) << state.substr(0, state.size() / 2); }
  const auto on_disk = contents();
  g.turncount = 7;
  const std::string running = state_bytes();

  LogCapture log;
  SaveSlot slot("saves/quorvane_demo-1.pmeta", 1);
  EXPECT_TRUE(slot.damaged);
  EXPECT_FALSE(slot.empty());
  EXPECT_FALSE(slot.loadable());
  EXPECT_FALSE(load_game(g, slot));
  EXPECT_TRUE(log.contains("saves/quorvane_demo-1.p"));
  EXPECT_EQ(state_bytes(), running);
  EXPECT_EQ(contents(), on_disk);
  check_save_slots();
  EXPECT_TRUE(SAVE_SLOTS().at(1).damaged);
  EXPECT_FALSE(SAVE_SLOTS().at(2).damaged);
}

// A load reads the state file of its slot and no other: the slot lists,
// which read and check every state file, are not made by it.
TEST_F(SaveSlotsTest, ALoadReadsOnlyTheStateFileOfItsSlot) {
  ASSERT_TRUE(save("battle", 1));
  ASSERT_TRUE(save("battle", 2));
  { std::ofstream("saves/quorvane_demo-2.p", std::ios::binary | std::ios::trunc) << "{"; }
  g.turncount = 9;
  LogCapture log;
  SaveSlot slot("saves/quorvane_demo-1.pmeta", 1);
  ASSERT_TRUE(load_game(g, slot));
  EXPECT_NE(g.turncount, 9);
  EXPECT_FALSE(log.contains("quorvane_demo-2")) << "the damaged slot 2 was read";
  check_save_slots();
  EXPECT_TRUE(SAVE_SLOTS().at(2).damaged) << "listing reads it";
}

TEST_F(SaveSlotsTest, AStateThatCannotBeWrittenLeavesTheSlotsFilesAsTheyWere) {
  ASSERT_TRUE(save("start", 1));
  const auto on_disk = contents();
  g.get_unit("Alden")->items.at(0)->data.set_item(Value("holder"), Value::make_object("UnitObject", Value("Alden")));
  LogCapture log;
  EXPECT_FALSE(save("start", 1));
  EXPECT_EQ(contents(), on_disk);
  EXPECT_TRUE(log.contains("The offending object is in items"));
  EXPECT_TRUE(log.contains("units : "));
  EXPECT_FALSE(save("suspend", std::nullopt));
  EXPECT_EQ(contents(), on_disk);
}

TEST_F(SaveSlotsTest, NamesThatWouldLeaveSavesAndMissingLevelsAreRefusedWithAMessage) {
  LogCapture log;
  for (const char* name : {"../escape", "a/b", ""}) EXPECT_FALSE(save("turn_change", std::nullopt, name)) << name;
  EXPECT_FALSE(fs::exists("escape.p"));

  g.clean_up();  // between levels, with no next level named
  fs::create_directories("saves");
  const FileSet before = files();
  ASSERT_TRUE(save("start", 1));
  EXPECT_EQ(added(before, files()), join({pair("1"), pair("restart1")}));
  EXPECT_TRUE(log.contains("makes no preload copy"));
}

}  // namespace
}  // namespace qv::test
