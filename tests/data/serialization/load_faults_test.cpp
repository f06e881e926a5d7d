// Damage a project folder may hold, one case at a time on a copy of the
// minimal fixture: each is refused naming the file and the record, or
// loads as before with one warning naming the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/project_fixture.h"
#include "data/resources/resources.h"
#include "data/serialization/project_data_error.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::ScratchDir;
using test::write_file;

// Gives each test a scratch copy of the minimal project to damage and then load. The loads fill
// db() and resources(), which are reached globally and outlive the copy, so they have to be reset
// before another case loads.
class LoadFaults : public ::testing::Test {
 public:
  void SetUp() override { project_ = test::copy_fixture(scratch_, "minimal.qvproj"); }
  // Puts back a fresh copy of the fixture, for the next case of a table.
  void fresh_copy() {
    // Deleting first matters: files a previous case added, such as a chunk folder, would otherwise
    // stay in the copy.
    fs::remove_all(project_);
    SetUp();
  }
  // The table tests also call this by hand after each case, so at the end of such a test it runs
  // again on data already reset; both resets must put up with that.
  void TearDown() override {
    reset_db();
    reset_resources();
  }

  const fs::path& project() const { return project_; }
  fs::path path(const std::string& relative) const { return project_ / relative; }
  void write(const std::string& relative, const std::string& text) const { write_file(path(relative), text); }

  // Loads resources then database as start-up does; gives the error text,
  // or "" when the project loaded.
  std::string load() const {
    try {
      resources().load(project_, 0);
      db().load(project_, 0);
    } catch (const std::exception& error) {
      return error.what();
    }
    return {};
  }

  // The warnings of one load, which must succeed.
  std::vector<std::string> load_warnings() const {
    // Has to precede load(), or its warnings would be missed. Lines of other levels are dropped
    // below.
    LogCapture log;
    const std::string error = load();
    // ASSERT_EQ cannot be used in a function that returns a value, so a failed load is recorded
    // here and the warnings logged up to then are still returned.
    EXPECT_EQ(error, "");
    std::vector<std::string> warnings;
    for (const auto& line : log.lines())
      if (line.level == LogLevel::Warning) warnings.push_back(line.message);
    return warnings;
  }

 private:
  ScratchDir scratch_;
  fs::path project_;
};

// The baseline for the tests below: whatever warnings they see come from the damage, not from the
// fixture.
TEST_F(LoadFaults, TheFixtureLoadsWithoutWarnings) { EXPECT_EQ(load_warnings(), std::vector<std::string>{}); }

TEST_F(LoadFaults, RefusedDamageNamesTheFileAndRecord) {
  struct Case {
    const char* what;
    std::function<void(const LoadFaults&)> damage;
    std::string message;  // "<project>/" stands first
  };
  const std::string long_nid(120, 'x');
  // Types in the messages carry Python names: null is NoneType, an object dict, an integer int. A
  // database record without a usable nid is named by its index from 0, so in the affinities case
  // Fire is record 0 and the null nid, treated as missing, is record 1. Where the nid is known,
  // the message uses it instead.
  const std::vector<Case> cases = {
      {"manifest holding null", [](const LoadFaults& t) { t.write("resources/sfx/sfx.json", "null"); },
       "resources/sfx/sfx.json: expected a JSON array of records, found NoneType"},
      {"manifest holding an object", [](const LoadFaults& t) { t.write("resources/sfx/sfx.json", "{}"); },
       "resources/sfx/sfx.json: expected a JSON array of records, found dict"},
      {"manifest holding a number", [](const LoadFaults& t) { t.write("resources/music/music.json", "7"); },
       "resources/music/music.json: expected a JSON array of records, found int"},
      {"stat without nid", [](const LoadFaults& t) { t.write("game_data/stats.json", R"([{"name": "HP"}])"); },
       "game_data/stats.json, record 0: field \"nid\": missing"},
      {"affinity without nid",
       [](const LoadFaults& t) { t.write("game_data/affinities.json", R"([{"nid": "Fire"}, {"nid": null}])"); },
       "game_data/affinities.json, record 1: field \"nid\": missing"},
      {"lore without nid", [](const LoadFaults& t) { t.write("game_data/lore.json", R"([{"title": "Old war"}])"); },
       "game_data/lore.json, record 0: field \"nid\": missing"},
      {"bad record in a chunk file",
       [](const LoadFaults& t) {
         fs::remove(t.path("game_data/stats.json"));
         t.write("game_data/stats/HP.json", R"([{"nid": "HP"}])");
         t.write("game_data/stats/STR.json", R"([{"nid": "STR", "maximum": "lots"}])");
         t.write("game_data/stats/.orderkeys", R"(["HP", "STR"])");
       },
       "game_data/stats/STR.json, record \"STR\": field \"maximum\": expected an integer"},
      {"bad palette in its own file",
       [](const LoadFaults& t) {
         t.write("resources/combat_palettes/palette_data/Ice.json", R"([["Ice", []]])");
         // Ice comes before it in .orderkeys, so the error shows that a resource is traced to the
         // file it came from, not to the first one.
         t.write("resources/combat_palettes/palette_data/Fire.json", R"([["Fire", 5]])");
         t.write("resources/combat_palettes/palette_data/.orderkeys", R"(["Ice", "Fire"])");
       },
       "resources/combat_palettes/palette_data/Fire.json, resource \"Fire\": palette \"Fire\": expected a list of colours"},
      {"tilemap of a negative side",
       [](const LoadFaults& t) {
         // Each side has to lie between 1 and 1024; 10 passes, -3 does not.
         t.write("resources/tilemaps/tilemap_data/chapter_1.json",
                 R"([{"nid": "chapter_1", "size": [-3, 10], "layers": [], "tilesets": []}])");
       },
       "resources/tilemaps/tilemap_data/chapter_1.json, resource \"chapter_1\": field \"size\": the size -3x10 is "
       "not between 1x1 and 1024x1024"},
      {"tilemap of a zero side",
       [](const LoadFaults& t) {
         t.write("resources/tilemaps/tilemap_data/chapter_1.json",
                 R"([{"nid": "chapter_1", "size": [15, 0], "layers": [], "tilesets": []}])");
       },
       "resources/tilemaps/tilemap_data/chapter_1.json, resource \"chapter_1\": field \"size\": the size 15x0 is "
       "not between 1x1 and 1024x1024"},
      {"tilemap of three sides",
       [](const LoadFaults& t) {
         t.write("resources/tilemaps/tilemap_data/chapter_1.json",
                 R"([{"nid": "chapter_1", "size": [15, 10, 2], "layers": [], "tilesets": []}])");
       },
       "resources/tilemaps/tilemap_data/chapter_1.json, resource \"chapter_1\": field \"size\": expected [width, "
       "height], not [15, 10, 2]"},
      {"tilemap too large",
       [](const LoadFaults& t) {
         // Two million a side makes 4,000,000,000,000 cells, more than a 32-bit count holds; the
         // limit is applied to the sides, as the message shows.
         t.write("resources/tilemaps/tilemap_data/chapter_1.json",
                 R"([{"nid": "chapter_1", "size": [2000000, 2000000], "layers": [], "tilesets": []}])");
       },
       "resources/tilemaps/tilemap_data/chapter_1.json, resource \"chapter_1\": field \"size\": the size "
       "2000000x2000000 is not between 1x1 and 1024x1024"},
      {"a long bad value is cut",
       [long_nid](const LoadFaults& t) {
         // The value prints as a bracket and a quote followed by 120 letters x. The message keeps
         // 80 characters, the two opening ones and 78 letters, then puts three dots, so the
         // closing quote and bracket are lost.
         t.write("resources/tilemaps/tilemap_data/chapter_1.json",
                 R"([{"nid": "chapter_1", "size": [")" + long_nid + R"("]}])");
       },
       "resources/tilemaps/tilemap_data/chapter_1.json, resource \"chapter_1\": field \"size\": expected [width, "
       "height], not ['" + std::string(78, 'x') + "..."},
      {"a folder in place of a file",
       [](const LoadFaults& t) {
         // The file has to go first, as a folder cannot be made under a name a file holds.
         fs::remove(t.path("game_data/lore.json"));
         fs::create_directories(t.path("game_data/lore.json"));
       },
       "Could not read <project>/game_data/lore.json: it is a folder, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_copy();
    c.damage(*this);
    std::string expected = c.message;
    const std::string placeholder = "<project>/";
    // Most messages begin with the path and get the project folder put in front; the case of a
    // folder in place of a file has its path in mid-sentence and marks the spot with the
    // placeholder.
    if (const auto at = expected.find(placeholder); at != std::string::npos)
      expected.replace(at, placeholder.size(), project().string() + "/");
    else
      expected = project().string() + "/" + expected;
    EXPECT_EQ(load(), expected);
    // The framework resets just once, after the whole test, so data loaded by this case has to be
    // cleared here before the next.
    TearDown();
  }
}

TEST_F(LoadFaults, QuietDamageLoadsWithOneWarningNamingTheFile) {
  struct Case {
    const char* what;
    std::function<void(const LoadFaults&)> damage;
    std::vector<std::string> warnings;  // each begins with the project folder
  };
  // Stops in the middle of the layer object; the helper below adds the grids, then closes the
  // layer, the layer list, the tilemap and the record list in that order.
  const std::string tilemap_head = R"([{"nid": "m", "size": [3, 2], "tilesets": ["grass"], "layers": [{"nid": "base", "visible": true, )";
  const auto tilemap = [tilemap_head](const LoadFaults& t, const std::string& grids) {
    t.write("resources/tilesets/tilesets.json", R"([{"nid": "grass", "terrain_grid": {}}])");
    t.write("resources/tilemaps/tilemap_data/m.json", tilemap_head + grids + "}]}]");
  };
  const std::string map_where = "resources/tilemaps/tilemap_data/m.json, tilemap \"m\", layer \"base\", ";
  // A repeated nid gives two warnings: one naming the file and record, and a bare one without a
  // path, marked here with a leading exclamation mark.
  const std::vector<Case> cases = {
      {"a file beside its chunk folder",
       [](const LoadFaults& t) { t.write("game_data/lore/.orderkeys", "[]"); },
       {"game_data/lore.json is ignored: the folder <project>/game_data/lore beside it holds the records"}},
      {"a kind without manifest or records",
       [](const LoadFaults& t) { fs::remove(t.path("resources/sfx/sfx.json")); },
       {"resources/sfx/sfx.json does not exist and its folder holds no record files: no sfx loaded"}},
      {"a repeated nid in the database",
       [](const LoadFaults& t) { t.write("game_data/lore.json", R"([{"nid": "War"}, {"nid": "War"}])"); },
       {"game_data/lore.json, record \"War\": a record of this nid came earlier; this one is left out", "!War already present in data"}},
      {"a repeated nid in a manifest",
       [](const LoadFaults& t) { t.write("resources/sfx/sfx.json", R"([["Hit"], ["Hit"]])"); },
       {"resources/sfx/sfx.json, resource \"Hit\": a record of this nid came earlier; this one is left out",
        "!Hit already present in data"}},
      {"terrain outside the map and keys that are no position",
       [tilemap](const LoadFaults& t) {
         // On a 3x2 map x runs from 0 to 2 and y from 0 to 1. Of the six keys 0,0 is kept. 3,1 and
         // -1,0 read as positions but fall outside, while a space, a plus sign or a trailing comma
         // makes the key no position, giving five warnings.
         tilemap(t, R"("terrain_grid": {"0,0": "Plains", "3,1": "Sea", "1, 1": "Sea", "+1,1": "Sea", "1,1,": "Sea", "-1,0": "Sea"}, "sprite_grid": {})");
       },
       {map_where + "terrain_grid: (3, 1) lies outside the 3x2 map; left out",
        map_where + "terrain_grid: the key \"1, 1\" is not a position \"x,y\"; left out",
        map_where + "terrain_grid: the key \"+1,1\" is not a position \"x,y\"; left out",
        map_where + "terrain_grid: the key \"1,1,\" is not a position \"x,y\"; left out",
        map_where + "terrain_grid: (-1, 0) lies outside the 3x2 map; left out"}},
      {"tiles of a missing tileset and outside their sheet",
       [tilemap](const LoadFaults& t) {
         // All three positions are on the map. The tile at 0,0 is sound, 1,0 names a tileset that
         // is absent, and 2,0 has a negative coordinate within a tileset that exists.
         tilemap(t, R"("terrain_grid": {}, "sprite_grid": {"0,0": ["grass", [0, 0]], "1,0": ["stone", [0, 0]], "2,0": ["grass", [-1, 2]]})");
       },
       {map_where + "sprite_grid: the tile at (1, 0) names the tileset \"stone\", which the project does not have; left out",
        map_where + "sprite_grid: the tile at (2, 0) shows the tile (-1, 2), outside the tileset \"grass\"; left out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_copy();
    c.damage(*this);
    std::vector<std::string> expected;
    for (std::string line : c.warnings) {
      // These lines carry no path, so the mark is cut off and the rest is compared as it stands.
      if (line.starts_with("!")) {
        expected.push_back(line.substr(1));
        continue;
      }
      const std::string placeholder = "<project>/";
      if (const auto at = line.find(placeholder); at != std::string::npos)
        line.replace(at, placeholder.size(), project().string() + "/");
      expected.push_back(project().string() + "/" + line);
    }
    std::vector<std::string> warnings = load_warnings();
    // Both lists are sorted, the expected one after its prefixes are in place, so the order of
    // logging does not matter while count and text do.
    std::sort(warnings.begin(), warnings.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(warnings, expected);
    TearDown();
  }
}

TEST_F(LoadFaults, LeftOutTilesAreGoneAndTheRestStays) {
  write("resources/tilesets/tilesets.json", R"([{"nid": "grass", "terrain_grid": {}}])");
  // 9,9 lies outside the 3x2 map and rock is not among the tilesets, so each grid should keep one
  // of its two entries.
  write("resources/tilemaps/tilemap_data/m.json",
        R"([{"nid": "m", "size": [3, 2], "tilesets": ["grass"], "layers": [{"nid": "base", "visible": true,
            "terrain_grid": {"0,0": "Plains", "9,9": "Sea"}, "sprite_grid": {"1,1": ["grass", [0, 0]], "2,1": ["rock", [0, 0]]}}]}])");
  LogCapture log;
  ASSERT_EQ(load(), "");
  const TileMapPrefab* map = resources().tilemaps.get("m");
  ASSERT_NE(map, nullptr);
  const LayerGrid& base = map->layers[0];
  // The count shows the bad entry is gone; the lookup after it shows that the one left is the good
  // one.
  EXPECT_EQ(base.terrain_grid.size(), 1u);
  EXPECT_NE(base.get_terrain(Point{0, 0}), nullptr);
  EXPECT_EQ(base.sprite_grid.size(), 1u);
  EXPECT_NE(base.get_sprite(Point{1, 1}), nullptr);
}

TEST_F(LoadFaults, MissingReferencesWarnOncePerFieldAndLoadingGoesOn) {
  write("game_data/classes.json",
        R"([{"nid": "Soldier", "name": "Soldier", "desc": "", "turns_into": ["General"], "promotes_from": "Recruit",
             "learned_skills": [[1, "Feat"], [5, "Guard"]], "wexp_gain": {}}])");
  write("game_data/units.json",
        R"([{"nid": "Hero", "klass": "Lord", "starting_items": [["Sword", false]], "learned_skills": [[1, "Charm"]],
             "wexp_gain": {}}])");
  // Guard appears here as a party, apart from its use as a skill above, and is reported for each
  // field. For music the phase key joins the field name, giving music player_phase.
  write("game_data/levels.json",
        R"([{"nid": "1", "tilemap": "chapter_9", "party": "Guard", "music": {"player_phase": "March"}, "units": [],
             "regions": [], "unit_groups": []}])");
  // Written in sorted order, since only the actual warnings are sorted below; a new line has to go
  // in its sorted place.
  const std::vector<std::string> expected = {
      "Class \"Soldier\", field \"learned_skills\": no skill \"Guard\"",
      "Class \"Soldier\", field \"promotes_from\": no class \"Recruit\"",
      "Class \"Soldier\", field \"turns_into\": no class \"General\"",
      "Level \"1\", field \"music player_phase\": no song \"March\"",
      "Level \"1\", field \"party\": no party \"Guard\"",
      "Level \"1\", field \"tilemap\": no tilemap \"chapter_9\"",
      "Unit \"Hero\", field \"klass\": no class \"Lord\"",
      "Unit \"Hero\", field \"learned_skills\": no skill \"Charm\"",
      "Unit \"Hero\", field \"starting_items\": no item \"Sword\"",
  };
  std::vector<std::string> warnings = load_warnings();
  std::sort(warnings.begin(), warnings.end());
  EXPECT_EQ(warnings, expected);
  EXPECT_TRUE(db().units.contains("Hero"));
}

TEST_F(LoadFaults, ComponentValuesOfTheWrongKindAreReported) {
  // weapon with null and damage with 5 draw no complaint; uses wants an integer and gets text, and
  // weapon_type gets a number.
  write("game_data/items.json",
        R"([{"nid": "Sword", "name": "Sword", "desc": "", "icon_nid": null, "icon_index": [0, 0],
             "components": [["weapon", null], ["uses", "three"], ["damage", 5], ["weapon_type", 4]]}])");
  // Compared unsorted, so the warnings must come in the order the components are listed.
  const std::vector<std::string> expected = {
      "Item \"Sword\", component \"uses\": the value 'three' is not of the kind Int",
      "Item \"Sword\", component \"weapon_type\": the value 4 is not of the kind WeaponType",
  };
  EXPECT_EQ(load_warnings(), expected);
  ASSERT_TRUE(db().items.contains("Sword"));
}

}  // namespace
}  // namespace qv
