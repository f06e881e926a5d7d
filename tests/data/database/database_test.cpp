/*
 * Exercises the database as a whole: its starting contents, loading from project folders, saving
 * to one Value and restoring from it, and the warnings and errors that unusual entries give. The
 * tests share the global objects behind db() and resources(), which the fixture resets around each
 * test. Where files are added or removed, the project is first copied to a scratch folder. Full
 * loads read the resources before the database, and round trips are checked by comparing whole
 * saved values.
 */
#include "engine/component_system/native_components.h"
#include "data/database/database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/database/component_registry.h"
#include "engine/component_system/skill_components.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/project_data_error.h"
#include "data/serialization/serialization_version.h"
#include "harness/log_capture.h"
#include "data/project_fixture.h"
#include "utilities/errors.h"
#include "utilities/file_utils.h"
#include "utilities/json_value.h"

#include <nlohmann/json.hpp>

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::copy_fixture;
using test::ScratchDir;
using test::write_file;

// Resets on both sides: before a test, so that it starts from the defaults whatever ran earlier,
// and after it, so that a loaded project does not linger in the global objects.
class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_db();
    reset_resources();
  }
  void TearDown() override {
    reset_db();
    reset_resources();
  }
};

TEST_F(DatabaseTest, StartingContents) {
  const Database& database = db();
  EXPECT_FALSE(database.current_proj_dir.has_value());
  // These ranks are there with no project loaded, and their order is part of the default.
  EXPECT_EQ(database.support_ranks.keys(), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(database.constants.size(), 99u);
  EXPECT_EQ(database.support_constants.size(), 18u);
  EXPECT_TRUE(database.units.empty());
}

TEST_F(DatabaseTest, FullLoadLogsEveryStepInOrder) {
  ScratchDir scratch;
  const fs::path project = copy_fixture(scratch, "minimal.qvproj");
  // Capturing starts just before the two loads, so the lines seen are theirs.
  test::LogCapture log;
  resources().load(project, CURRENT_SERIALIZATION_VERSION);
  db().load(project, CURRENT_SERIALIZATION_VERSION);

  // The expected lines are built from the same type lists that the classes publish, so a new data
  // type joins the check by itself, and a load that goes through its types in another order fails.
  std::vector<std::string> expected;
  for (std::string_view kind : Resources::save_data_types)
    expected.push_back(fmt::format("Loading {} from {}...", kind, (project / "resources").string()));
  expected.push_back("Total Time Taken for Resources: <n> ms");
  expected.push_back("Deserializing data from " + (project / "game_data").string() + "...");
  for (std::string_view key : Database::save_data_types) expected.push_back(fmt::format("Database: Restoring {}...", key));
  expected.push_back("Total Time Taken for Database: <n> ms");
  expected.push_back("Done deserializing!");

  std::vector<std::string> seen;
  for (const auto& line : log.lines()) {
    // Other levels are left out of the comparison; warnings are counted separately below.
    if (line.level != LogLevel::Info) continue;
    std::string text = line.message;
    // Load times differ from run to run, so the number is checked for being all digits and then
    // replaced by the fixed mark used in the expected lines.
    for (const char* prefix : {"Total Time Taken for Resources: ", "Total Time Taken for Database: "}) {
      if (text.starts_with(prefix) && text.ends_with(" ms")) {
        // Cuts off the prefix and the three characters of " ms", so a line ending in "Database: 12
        // ms" leaves "12".
        const std::string number = text.substr(std::string(prefix).size(), text.size() - std::string(prefix).size() - 3);
        EXPECT_FALSE(number.empty());
        EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << text;
        text = std::string(prefix) + "<n> ms";
      }
    }
    seen.push_back(text);
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(log.count(LogLevel::Warning), 0u);

  EXPECT_EQ(db().current_proj_dir, project);
  EXPECT_EQ(db().constants.value("title"), Value("Minimal"));
  EXPECT_NE(db().units.get("Hero"), nullptr);
  // The team catalog adds the built-in teams the project lacks after its own.
  EXPECT_EQ(db().music_keys(),
            (std::vector<std::string>{"player_phase", "enemy_phase", "enemy2_phase", "other_phase", "player_battle",
                                      "enemy_battle", "enemy2_battle", "other_battle", "boss_battle"}));
}

TEST_F(DatabaseTest, SaveThenRestoreGivesTheSameData) {
  ScratchDir scratch;
  const fs::path project = copy_fixture(scratch, "minimal.qvproj");
  write_file(project / "game_data" / "items.category.json", R"({"Sword": "Weapons/Swords", "Axe": "Weapons"})");
  // The component nids must belong to registered classes. The test program's global environment
  // registers the native ones, "weapon" and "hit" among them, before any test runs.
  write_file(project / "game_data" / "items.json",
             R"([{"nid": "Sword", "name": "Sword", "desc": "", "icon_nid": null, "icon_index": [0, 0],
                  "components": [["weapon", null], ["hit", 80.0]]},
                 {"nid": "Axe", "name": "Axe", "desc": "", "icon_nid": null, "icon_index": [1, 0], "components": []}])");
  db().load(project, 0);
  const Value saved = db().save();
  EXPECT_EQ(saved.get(Value("items.category")),
            Value::dict({{"Axe", "Weapons"}, {"Sword", "Weapons/Swords"}}));
  // Component values come back as they were read, 80.0 staying a fraction.
  EXPECT_EQ(saved.get(Value("items")).items()[0].get(Value("components")),
            Value::list({Value::list({"weapon", Value()}), Value::list({"hit", 80.0})}));

  // Without this reset, data left over from the load could make the second save match even if
  // restore had skipped something.
  reset_db();
  db().restore(saved);
  EXPECT_EQ(db().save(), saved);
  // Items keep the order of the file; they are not sorted by nid.
  EXPECT_EQ(db().items.keys(), (std::vector<std::string>{"Sword", "Axe"}));
}

TEST_F(DatabaseTest, NullEntrySkipsItsCatalogWithAWarning) {
  // Starts from a complete save, so the two entries replaced below are the sole differences from
  // the defaults.
  Value save_obj = db().save();
  save_obj.set_item(Value("constants"), Value::list({Value::list({"num_items", 3})}));
  // A null entry means that the catalog is passed over, which is not the same as an empty list of
  // ranks.
  save_obj.set_item(Value("support_ranks"), Value());
  test::LogCapture log;
  db().restore(save_obj);
  EXPECT_TRUE(log.contains("Database: Skipping support_ranks..."));
  EXPECT_EQ(db().support_ranks.keys(), (std::vector<std::string>{"C", "B", "A"}));
  // The skipped catalog does not stop the rest: 3 items and the default of no accessories make 3.
  EXPECT_EQ(db().constants.total_items(), 3);
}

TEST_F(DatabaseTest, FailedReadLeavesCatalogsAndProjectFolderAlone) {
  ScratchDir scratch;
  const fs::path project = copy_fixture(scratch, "minimal.qvproj");
  // One missing file is enough to make the whole load fail.
  fs::remove(project / "game_data" / "lore.json");
  EXPECT_THROW(db().load(project, 0), FileNotFoundError);
  EXPECT_FALSE(db().current_proj_dir.has_value());
  // The project's own title is "Minimal", so reading the default here shows that nothing from the
  // files that are present was applied before the failure.
  EXPECT_EQ(db().constants.value("title"), Value("Quorvane Game"));
}

TEST_F(DatabaseTest, GameNidThatWouldLeaveItsFolderIsRefused) {
  // None of these names a direct child of a folder: "../escape" and ".." climb out, "a/b" goes a
  // level deeper, "/abs" starts at the root, and an empty name is the folder itself.
  for (const char* bad : {"../escape", "a/b", "/abs", "..", ""}) {
    SCOPED_TRACE(bad);
    // Saved anew in each round. This still gives the default constants, because a refused restore
    // leaves them as they were.
    Value save_obj = db().save();
    save_obj.set_item(Value("constants"), Value::list({Value::list({"game_nid", bad})}));
    try {
      db().restore(save_obj);
      // Unlike FAIL, this does not return from the test, so the remaining names are still tried.
      ADD_FAILURE() << "expected ProjectDataError";
    } catch (const ProjectDataError& error) {
      EXPECT_NE(std::string(error.what()).find("constant \"game_nid\""), std::string::npos) << error.what();
    }
    // The refusal has to come before the constant is stored, or the bad value would remain after
    // the exception.
    EXPECT_EQ(db().constants.value("game_nid"), Value("QV"));
  }
}

TEST_F(DatabaseTest, RecordErrorsNameTheCatalog) {
  Value save_obj = db().save();
  // Text where a catalog expects a list of records; the message has to tell which catalog it was.
  save_obj.set_item(Value("units"), Value("not a list"));
  try {
    db().restore(save_obj);
    FAIL() << "expected ProjectDataError";
  } catch (const ProjectDataError& error) {
    EXPECT_EQ(std::string(error.what()), "game_data units: expected a list");
  }
}

TEST_F(DatabaseTest, MusicKeysReadTheOlderTeamForm) {
  Value save_obj = db().save();
  // In this form a team is a nid and nothing else, and the built-in enemy2 is absent.
  save_obj.set_item(Value("teams"), Value::list({Value::dict({{"nid", "player"}}), Value::dict({{"nid", "enemy"}}),
                                                 Value::dict({{"nid", "other"}})}));
  db().restore(save_obj);
  // The project's three teams come first in their own order, and the missing enemy2 is added after
  // them. It therefore follows "other" here, while in the minimal project it comes before it. The
  // same order is used for the phase keys and again for the battle keys, with "boss_battle" last.
  EXPECT_EQ(db().music_keys(), (std::vector<std::string>{"player_phase", "enemy_phase", "other_phase",
                                                         "enemy2_phase", "player_battle", "enemy_battle",
                                                         "other_battle", "enemy2_battle", "boss_battle"}));
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST_F(DatabaseTest, DemoProjectLoadsCleanlyAndSavesBackWhatItRead) {
  // Read where it lies and not copied to a scratch folder, since this test writes nothing to it.
  const fs::path demo = test::tests_dir().parent_path() / "demo.qvproj";
  // The demo's custom component classes come from its Python module, which
  // only the script bridge runs; a stand-in runner registers stand-in
  // classes in their place here.
  register_native_components();
  // Has to be set before the loads below, which rely on it for the demo's custom classes. The
  // folder passed in is ignored.
  resource_seams().component_module_runner = [](const fs::path&) {
    const auto item_class = [](const char* name, const char* nid, ComponentExpose expose, Value value) {
      return std::make_shared<ComponentClass>(ComponentFamily::Item,
                                              ComponentSpec{name, nid, ItemTags::CUSTOM, expose, value, ""});
    };
    const auto skill_class = [](const char* name, const char* nid, ComponentType type) {
      return std::make_shared<ComponentClass>(ComponentFamily::Skill,
                                              ComponentSpec{name, nid, SkillTags::CUSTOM, type, {}, ""});
    };
    // set_script_classes is given the full set for each registry in one call. The nids and kinds
    // have to fit the components used in the demo's records.
    get_item_components().set_script_classes({item_class("Keen", "keen", ComponentType::Int, 10)});
    get_skill_components().set_script_classes({skill_class("CombatArt", "combat_art", ComponentType::Skill),
                                               skill_class("ArtWeaponType", "art_weapon_type", ComponentType::WeaponType),
                                               skill_class("ExtraAbility", "extra_ability", ComponentType::Item),
                                               skill_class("HPEachTurn", "hp_each_turn", ComponentType::Int)});
  };
  test::LogCapture log;
  resources().load(demo, CURRENT_SERIALIZATION_VERSION);
  db().load(demo, CURRENT_SERIALIZATION_VERSION);
  // The seam and both registries outlive this test, so they are cleared here, ahead of the checks,
  // where an ASSERT that returns early cannot skip it.
  resource_seams().component_module_runner = nullptr;
  get_item_components().clear_script_classes();
  get_skill_components().clear_script_classes();
  // The load has to pass without a single warning, so a catalog skipped for a null entry would
  // fail here too.
  EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0u);
  EXPECT_EQ(db().constants.value("title"), Value("Quorvane Demo"));
  EXPECT_EQ(db().constants.value("game_nid"), Value("quorvane_demo"));
  EXPECT_FALSE(resources().sfx.empty());

  // Every game_data file is exactly the stored form of its catalog.
  const Value saved = db().save();
  // Goes from the saved catalogs to the files, so a catalog without a file is caught, but an extra
  // file in the folder is not.
  for (const auto& [key, value] : saved.as_dict().entries) {
    SCOPED_TRACE(key.as_string());
    // The key is the file name without its ending: "items.category" is compared with
    // items.category.json.
    const fs::path file = demo / "game_data" / (key.as_string() + ".json");
    ASSERT_TRUE(fs::exists(file));
    // Compares parsed values and not text, so the spacing and line breaks of the file do not
    // matter.
    EXPECT_EQ(value_from_json(load_json(file)), value);
  }
  reset_db();
  db().restore(saved);
  EXPECT_EQ(db().save(), saved);
}

}  // namespace
}  // namespace qv
