/*
 * Loads whole project folders through Resources and checks what a load leaves behind: records with
 * their paths, refused and repeated rows, custom sprites, component modules, and the state after a
 * failure. Each test works on a scratch copy of the minimal project, changes files in it and then
 * calls load. Sprites and component modules are handed to callbacks in resource_seams(), which are
 * shared by the Resources objects. Resetting the resources leaves a component runner installed, so
 * tests that set a callback clear it themselves.
 */
#include "data/resources/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/resources/resource_seams.h"
#include "harness/log_capture.h"
#include "data/project_fixture.h"
#include "utilities/errors.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::copy_fixture;
using test::ScratchDir;
using test::write_file;

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { project_ = copy_fixture(scratch_, "minimal.qvproj"); }
  // This resets the shared resources() some tests load into, but a component runner set in
  // resource_seams() survives it.
  void TearDown() override { reset_resources(); }

  fs::path kind_dir(const std::string& kind) const { return project_ / "resources" / kind; }

  ScratchDir scratch_;
  fs::path project_;
};

TEST_F(ResourcesTest, RecordsLearnTheirPathsAndKeepTheirRows) {
  write_file(kind_dir("fonts") / "fonts.json", R"([{"nid": "text", "fallback_ttf": "DejaVuSans.ttf"}])");
  write_file(kind_dir("music") / "music.json", R"([["Theme", false, true, "Theme", 0]])");
  write_file(kind_dir("map_sprites") / "map_sprites.json", R"(["Lord"])");
  Resources res;
  res.load(project_, 0);
  EXPECT_EQ(res.map_sprites.keys(), (std::vector<std::string>{"Lord"}));
  EXPECT_EQ(res.main_folder, project_ / "resources");
  EXPECT_EQ(res.portraits.get("Hero")->full_path, kind_dir("portraits") / "Hero.png");
  EXPECT_EQ(res.fonts.get("text")->file_name, kind_dir("fonts") / "text");
  EXPECT_EQ(res.music.get("Theme")->full_path, kind_dir("music") / "Theme.ogg");
  EXPECT_EQ(res.music.get("Theme")->battle_full_path, kind_dir("music") / "Theme-battle.ogg");
  EXPECT_EQ(res.save_as_data({"music"}),
            Value::dict({{"music", Value::list({Value::list({"Theme", false, true, "Theme", 0})})}}));
  // A categorized kind saves its categories right after it.
  const Value saved = res.save_as_data({"portraits", "sfx"});
  // Two kinds are asked for and three entries come back, since portraits is categorized and sfx is
  // not.
  ASSERT_EQ(saved.as_dict().entries.size(), 3u);
  EXPECT_EQ(saved.as_dict().entries[1].first, Value("portraits.category"));
}

TEST_F(ResourcesTest, RecordsWhoseFilesWouldLeaveTheirFolderAreRefused) {
  write_file(kind_dir("portraits") / "portraits.json",
             R"([{"nid": "../escape"}, {"nid": "a/b"}, {"nid": "/etc/x"}, {"nid": ".."}, {"nid": "a\\b"}, {"nid": "Good"}])");
  // These rows are refused for their fallback_ttf, not their nid: one climbs out of the folder and
  // the other is an absolute path.
  write_file(kind_dir("fonts") / "fonts.json",
             R"([{"nid": "evil", "fallback_ttf": "../../evil.ttf"}, {"nid": "abs", "fallback_ttf": "/usr/x.ttf"},
                 {"nid": "ok", "fallback_ttf": "ok.ttf"}])");
  test::LogCapture log;
  Resources res;
  res.load(project_, 0);
  EXPECT_EQ(res.portraits.keys(), (std::vector<std::string>{"Good"}));
  EXPECT_EQ(res.fonts.keys(), (std::vector<std::string>{"ok"}));
  // One error per refused row: five portraits ("../escape", "a/b", "/etc/x", ".." and a nid with a
  // backslash) plus two fonts make 7.
  EXPECT_EQ(log.count(LogLevel::Error), 7u);
  EXPECT_TRUE(log.contains("portraits.json, resource \"../escape\""));
  EXPECT_TRUE(log.contains("fonts.json, resource \"evil\""));
}

TEST_F(ResourcesTest, RepeatedNidKeepsTheFirstWithAWarning) {
  write_file(kind_dir("sfx") / "sfx.json", R"([["Select 5", "first"], ["Select 5", "second"]])");
  test::LogCapture log;
  Resources res;
  res.load(project_, 0);
  ASSERT_EQ(res.sfx.size(), 1u);
  // The tag tells the two rows apart: "first" shows that the later row did not overwrite the
  // earlier one.
  EXPECT_EQ(res.sfx.get("Select 5")->tag, "first");
  EXPECT_TRUE(log.contains("Select 5 already present in data"));
}

TEST_F(ResourcesTest, SpecificKindsStillReadEveryFolder) {
  Resources res;
  res.load(project_, 0, std::vector<std::string>{"portraits"});
  EXPECT_EQ(res.portraits.size(), 1u);
  fs::remove_all(kind_dir("tilesets"));
  // Only music is asked for, yet the missing tilesets folder still makes the load fail, because
  // the list of kinds does not limit which folders are read.
  EXPECT_THROW(res.load(project_, 0, std::vector<std::string>{"music"}), FileNotFoundError);
}

TEST_F(ResourcesTest, PlatformsAndCustomSprites) {
  for (const char* name : {"Arena-Melee", "Arena-Ranged", "Forest-Melee"})
    write_file(kind_dir("custom_sprites") / "platforms" / (std::string(name) + ".png"), "png");
  write_file(kind_dir("custom_sprites") / "menus" / "menu_bg_base.png", "png");
  write_file(kind_dir("custom_sprites") / "notes.txt", "no image");
  Resources res;
  SpritePaths seen;
  // The callback holds a reference to the local `seen`, so it must be cleared before this test
  // returns, or a later load would write to a dead object.
  resource_seams().custom_sprite_loader = [&seen](const SpritePaths& sprites) { seen = sprites; };
  res.load(project_, 0);
  resource_seams().custom_sprite_loader = nullptr;
  // Arena-Melee and Arena-Ranged share the name before the dash, so they give one Arena entry,
  // which points at Arena-Melee.
  EXPECT_EQ(res.get_platform_types(), (std::vector<std::pair<std::string, std::string>>{
                                          {"Arena", "Arena-Melee"}, {"Forest", "Forest-Melee"}}));
  // Three platform images and one menu image make 4; notes.txt is not counted. The keys are file
  // names without folder or ending, whatever subfolder the image sits in.
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen.at("menu_bg_base"), kind_dir("custom_sprites") / "menus" / "menu_bg_base.png");
  // An absent folder gives an empty result instead of an exception.
  EXPECT_TRUE(Resources::get_sprites(project_, "no_such_folder").empty());
}

TEST_F(ResourcesTest, CustomComponentsRunOncePerEntryPath) {
  Resources res;
  int runs = 0;
  resource_seams().component_module_runner = [&runs](const fs::path&) { ++runs; };
  res.load(project_, 0);
  // Without an entry file the runner is not called and no path is remembered.
  EXPECT_FALSE(res.has_loaded_custom_components().has_value());
  EXPECT_EQ(runs, 0);

  const fs::path entry = kind_dir("custom_components") / "__init__.py";
  write_file(entry, "");
  res.load(project_, 0);
  res.load(project_, 0);
  // The first of the two loads runs the module and remembers its path; the second finds that path
  // and skips the run.
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(res.has_loaded_custom_components(), entry);

  // A failing module is not remembered: it runs again on the next load.
  Resources failing;
  resource_seams().component_module_runner = [&runs](const fs::path&) {
    ++runs;
    throw std::runtime_error("SyntaxError: bad");
  };
  // What has been run is remembered per Resources object, so this new one runs the entry again
  // although `res` already did. The runner's own exception reaches the caller as
  // CustomComponentsException.
  EXPECT_THROW(failing.load(project_, 0), CustomComponentsException);
  EXPECT_FALSE(failing.has_loaded_custom_components().has_value());
  EXPECT_THROW(failing.load_components(), CustomComponentsException);
  // One run came from `res`, and `failing` adds one through load and one through load_components:
  // 1 + 2 = 3.
  EXPECT_EQ(runs, 3);
  resource_seams().component_module_runner = nullptr;
}

TEST_F(ResourcesTest, AFolderThatCannotBeReadLeavesTheResourcesAsTheyWere) {
  // The damaged project is a second copy, so project_ stays loadable and the test can switch
  // between the two.
  const fs::path broken = scratch_ / "broken.qvproj";
  fs::copy(test::fixture_path("minimal.qvproj"), broken, fs::copy_options::recursive);
  fs::remove_all(broken / "resources" / "tilesets");
  Resources res;
  EXPECT_THROW(res.load(broken, 0), FileNotFoundError);
  // A first load that fails leaves the folder unset, as if load had not been called.
  EXPECT_FALSE(res.main_folder.has_value());
  res.load(project_, 0);
  EXPECT_THROW(res.load(broken, 0), FileNotFoundError);
  EXPECT_EQ(res.main_folder, project_ / "resources") << "the folder of the last successful read";
  EXPECT_EQ(res.portraits.size(), 1u);
}

TEST_F(ResourcesTest, CustomComponentsWithoutARunnerWarnAndTheRunnerOutlivesAReset) {
  write_file(kind_dir("custom_components") / "__init__.py", "");
  test::LogCapture log;
  resources().load(project_, 0);
  // A missing runner is a warning and not an error, and the entry path is not remembered as
  // loaded.
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.contains("No script runner installed"));
  EXPECT_FALSE(resources().has_loaded_custom_components().has_value());

  int runs = 0;
  resource_seams().component_module_runner = [&runs](const fs::path&) { ++runs; };
  // The runner is installed before the reset and still called by the load after it, so a reset
  // does not require installing it again.
  reset_resources();
  resources().load(project_, 0);
  EXPECT_EQ(runs, 1);
  resource_seams().component_module_runner = nullptr;
}

}  // namespace
}  // namespace qv
