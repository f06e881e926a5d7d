#include <gtest/gtest.h>

#include <filesystem>

#include "data/project_fixture.h"
#include "data/resources/resources.h"
#include "data/serialization/resources_writer.h"
#include "data/serialization/serialization_version.h"
#include "harness/log_capture.h"
#include "harness/test_support.h"

namespace fs = std::filesystem;

namespace qv {
namespace {

class ResourcesWriter : public ::testing::Test {
 protected:
  // A copy of the demo project that a test may damage.
  fs::path copy_demo() {
    const fs::path project = scratch / "demo.qvproj";
    fs::copy(test::tests_dir().parent_path() / "demo.qvproj", project, fs::copy_options::recursive);
    return project;
  }

  test::ScratchDir scratch;
};

TEST_F(ResourcesWriter, MissingAssetIsReportedAndTheRestIsWritten) {
  const fs::path project = copy_demo();
  Resources res;
  res.load(project, CURRENT_SERIALIZATION_VERSION);
  fs::remove(project / "resources/portraits/Brisa.png");
  test::LogCapture logs;
  EXPECT_FALSE(serialize_resources(res, scratch / "out.qvproj"));
  EXPECT_TRUE(logs.contains("Brisa.png does not exist"));
  EXPECT_TRUE(logs.contains("Some resource files were missing"));
  EXPECT_FALSE(logs.contains("Done Resource Serializing!"));
  EXPECT_TRUE(fs::exists(scratch / "out.qvproj/resources/portraits/Alden.png"));
  EXPECT_TRUE(fs::exists(scratch / "out.qvproj/resources/sfx/sfx.json"));
}

TEST_F(ResourcesWriter, SpecificKindsWriteNoLooseFolders) {
  Resources res;
  res.load(copy_demo(), CURRENT_SERIALIZATION_VERSION);
  std::vector<int> progress;
  ASSERT_TRUE(serialize_resources(res, scratch / "out.qvproj", std::vector<std::string>{"music"},
                       [&](int percent) { progress.push_back(percent); }));
  EXPECT_TRUE(fs::exists(scratch / "out.qvproj/resources/music/music.json"));
  EXPECT_FALSE(fs::exists(scratch / "out.qvproj/resources/custom_sprites"));
  EXPECT_FALSE(fs::exists(scratch / "out.qvproj/resources/sfx"));
  EXPECT_EQ(progress, (std::vector<int>{0}));
}

TEST_F(ResourcesWriter, UnusedFilesSpareEveryManifestAndCleanReportsFailure) {
  const fs::path project = copy_demo();
  Resources res;
  res.load(project, CURRENT_SERIALIZATION_VERSION);
  test::write_file(project / "resources/fonts/deleted_font.png", "old sheet");
  // An entry that cannot be removed as a file: a folder with a name ending.
  test::write_file(project / "resources/portraits/stuck.dir/inside.png", "x");

  const UnusedFiles unused = get_unused_files(res, project);
  ASSERT_EQ(unused.at("fonts").size(), 1u);
  EXPECT_EQ(unused.at("fonts")[0].filename(), "deleted_font.png");
  EXPECT_TRUE(unused.at("tilemaps").empty());
  EXPECT_TRUE(unused.at("sfx").empty());

  test::LogCapture logs;
  EXPECT_FALSE(clean_unused_files(unused));
  EXPECT_TRUE(logs.contains("Could not successfully clean portraits"));
  EXPECT_TRUE(logs.contains("Done Resource Cleaning!"));
  EXPECT_FALSE(fs::exists(project / "resources/fonts/deleted_font.png"));  // later kinds are still cleaned

  EXPECT_TRUE(get_unused_files(res, scratch / "nowhere.qvproj").empty());
}

TEST_F(ResourcesWriter, AutosaveCopiesTheResourcesFolder) {
  const fs::path project = copy_demo();
  const fs::path autosave_dir = scratch / "autosave.qvproj";
  test::write_file(autosave_dir / "resources/only_here.txt", "stays");
  autosave_resources(project, autosave_dir);
  EXPECT_TRUE(fs::exists(autosave_dir / "resources/portraits/Alden.png"));
  EXPECT_TRUE(fs::exists(autosave_dir / "resources/tilemaps/tilemap_data/chapter_1.json"));
  EXPECT_TRUE(fs::exists(autosave_dir / "resources/only_here.txt"));
}

}  // namespace
}  // namespace qv
