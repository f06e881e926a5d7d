// Song and sound-effect records: manifest rows, derived file paths, the
// stored forms, and the catalogs filled from manifests.

#include <gtest/gtest.h>

#include <filesystem>

#include "data/resources/music_catalog.h"
#include "data/resources/sfx_catalog.h"
#include "harness/log_capture.h"
#include "data/serialization/project_data_error.h"
#include "utilities/record_error.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

const fs::path F = "proj/resources/music";

// Does the two steps a song needs before its paths can be checked: restore reads the row, then
// set_full_path receives the main file and the variants are named beside it. For example,
// "Theme.ogg" gives "Theme-intro.ogg" and "Theme-battle.ogg", each only when the row asks for it.
SongPrefab song_from(const Value& row) {
  SongPrefab song = SongPrefab::restore(row);
  song.set_full_path(F / (song.nid + ".ogg"));
  return song;
}

TEST(SongPrefabTest, FullRowGivesIntroPathNameAndIndex) {
  // The row's order is nid, intro, battle, name, sound room index.
  const SongPrefab song = song_from(Value::list({"Theme", true, false, "Main Theme", 3}));
  EXPECT_EQ(song.nid, "Theme");
  EXPECT_EQ(song.full_path, F / "Theme.ogg");
  EXPECT_EQ(song.intro_full_path, F / "Theme-intro.ogg");
  EXPECT_FALSE(song.battle_full_path);
  EXPECT_EQ(song.name, "Main Theme");
  EXPECT_EQ(song.soundroom_idx, 3);
  // The list keeps one slot each for main, intro and battle file, in that order; an absent variant
  // is nullopt and does not shorten the list.
  EXPECT_EQ(song.used_resources(),
            (std::vector<std::optional<fs::path>>{F / "Theme.ogg", F / "Theme-intro.ogg", std::nullopt}));
}

TEST(SongPrefabTest, OlderRowsTakeNameAndIndexDefaults) {
  // Rows may stop after the flags. A name that is missing or null falls back to the nid, and a
  // missing index becomes 0.
  const struct {
    Value row;
    const char* name;
    std::int64_t index;
  } cases[] = {
      {Value::list({"Old", false, true}), "Old", 0},
      {Value::list({"Old", false, true, "Old Song"}), "Old Song", 0},
      {Value::list({"Old", false, true, nullptr, 2}), "Old", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row.repr());
    const SongPrefab song = song_from(c.row);
    EXPECT_EQ(song.name, c.name);
    EXPECT_EQ(song.soundroom_idx, c.index);
    EXPECT_EQ(song.battle_full_path, F / "Old-battle.ogg");
    EXPECT_FALSE(song.intro_full_path);
  }
}

TEST(SongPrefabTest, SavesItsRowWithFlagsAndFullSaveWithPaths) {
  const SongPrefab old = song_from(Value::list({"Old", false, true}));
  // Saving writes all five items, so a three-item row comes back longer than it was read;
  // restoring that longer row and saving it again changes nothing.
  EXPECT_EQ(old.save(), Value::list({"Old", false, true, "Old", 0}));
  EXPECT_EQ(SongPrefab::restore(old.save()).save(), old.save());

  const SongPrefab theme = song_from(Value::list({"Theme", true, false, "Main Theme", 3}));
  // The full form puts the intro's path where the row has true, while the absent battle variant
  // stays false. Reading must therefore accept a path string as well as a flag in that place.
  EXPECT_EQ(theme.full_save(),
            Value::list({"Theme", (F / "Theme-intro.ogg").string(), false, "Main Theme", 3}));
  // The editors' full form reads back as the same song.
  EXPECT_EQ(song_from(theme.full_save()).save(), theme.save());
}

TEST(SongPrefabTest, RowThatIsNoSongIsARecordError) {
  // The three refused shapes are a value that is no list, a list without a nid, and a nid that is
  // no string.
  EXPECT_THROW(SongPrefab::restore(Value("Theme")), RecordError);
  EXPECT_THROW(SongPrefab::restore(Value::list({})), RecordError);
  EXPECT_THROW(SongPrefab::restore(Value::list({3, true, false})), RecordError);
}

TEST(SFXPrefabTest, RowGivesNidTagAndPath) {
  SFXPrefab hit = SFXPrefab::restore(Value::list({"Hit", "Combat"}));
  hit.set_full_path("proj/resources/sfx/Hit.ogg");
  EXPECT_EQ(hit.nid, "Hit");
  EXPECT_EQ(hit.tag, "Combat");
  EXPECT_EQ(hit.used_resources(), (std::vector<std::optional<fs::path>>{fs::path("proj/resources/sfx/Hit.ogg")}));
  EXPECT_EQ(hit.save(), Value::list({"Hit", "Combat"}));
  // A null tag stays null when saved; it is neither dropped from the row nor turned into an empty
  // string.
  EXPECT_EQ(SFXPrefab::restore(Value::list({"Hit", nullptr})).save(), Value::list({"Hit", nullptr}));
}

TEST(SoundCatalogTest, CatalogsFillFromManifestRowsWithPathsInTheirFolder) {
  MusicCatalog music{"music"};
  music.load(F, Value::list({Value::list({"Theme", true, true, "Main Theme", 1}), Value::list({"Map", false, false})}));
  // Keys keep the manifest's order, not an alphabetical one: "Theme" stays ahead of "Map".
  ASSERT_EQ(music.keys(), (std::vector<std::string>{"Theme", "Map"}));
  EXPECT_EQ(music.get("Theme")->battle_full_path, F / "Theme-battle.ogg");
  EXPECT_EQ(music.save(), Value::list({Value::list({"Theme", true, true, "Main Theme", 1}),
                                      Value::list({"Map", false, false, "Map", 0})}));

  SFXCatalog sfx{"sfx"};
  sfx.load("proj/resources/sfx", Value::list({Value::list({"Hit", "Combat"})}));
  EXPECT_EQ(sfx.get("Hit")->full_path, fs::path("proj/resources/sfx/Hit.ogg"));
  EXPECT_EQ(music.manifest(), "music.json");
  EXPECT_EQ(sfx.filetype(), ".ogg");
}

TEST(SoundCatalogTest, DuplicateAndPathClimbingNidsAreDroppedWithWarnings) {
  test::LogCapture log;
  SFXCatalog sfx{"sfx"};
  // Three rows leave one record: the second "Hit" is dropped with the warning, and the nid that
  // climbs out of the folder with the error. The empty tag below proves that "Again" did not reach
  // the first record.
  sfx.load("sfx", Value::list({Value::list({"Hit"}), Value::list({"Hit", "Again"}), Value::list({"../../evil"})}));
  EXPECT_EQ(sfx.keys(), (std::vector<std::string>{"Hit"}));
  EXPECT_EQ(sfx.get("Hit")->tag, std::nullopt);
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST(SoundCatalogTest, UnreadableRowNamesTheManifestAndRow) {
  MusicCatalog music{"music"};
  try {
    // Rows are counted from 0, so the bad second row is reported as row 1. The first row holds
    // only a nid and is accepted, otherwise the message would name row 0.
    music.load(F, Value::list({Value::list({"Good"}), Value(7)}));
    FAIL() << "no error";
  } catch (const ProjectDataError& error) {
    EXPECT_STREQ(error.what(), "music.json, row 1: expected a list");
  }
}

}  // namespace
}  // namespace qv
