/*
 * Runs the resources writer on damaged or partial projects and on animation sheets held in memory,
 * checking the returned flag, the log and the files together. Tests of whole projects work on a
 * scratch copy of the demo, while the sheet tests build their records by hand and install an image
 * saver through resource_seams. A false result means that something could not be written or
 * cleaned, yet the rest of the work is still expected to be done.
 */
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/project_fixture.h"
#include "data/resources/resource_seams.h"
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
  // Deleted after loading, so the catalog still names Brisa.png and the writer meets the gap only
  // when it copies.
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
  // One kind gives one report, 0, with no closing 100, so a caller cannot wait for 100 to learn
  // that the work is over.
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
  // at() throws for an absent key, so these lines also require an entry for kinds that have
  // nothing unused.
  ASSERT_EQ(unused.at("fonts").size(), 1u);
  EXPECT_EQ(unused.at("fonts")[0].filename(), "deleted_font.png");
  EXPECT_TRUE(unused.at("tilemaps").empty());
  EXPECT_TRUE(unused.at("sfx").empty());

  test::LogCapture logs;
  // stuck.dir is a folder with content, so removing it as a file fails and portraits is reported.
  // The closing message is still logged, unlike in serialize_resources, which leaves out its own
  // after a failure.
  EXPECT_FALSE(clean_unused_files(unused));
  EXPECT_TRUE(logs.contains("Could not successfully clean portraits"));
  EXPECT_TRUE(logs.contains("Done Resource Cleaning!"));
  EXPECT_FALSE(fs::exists(project / "resources/fonts/deleted_font.png"));  // later kinds are still cleaned

  EXPECT_TRUE(get_unused_files(res, scratch / "nowhere.qvproj").empty());
}

TEST_F(ResourcesWriter, AutosaveCopiesTheResourcesFolder) {
  const fs::path project = copy_demo();
  const fs::path autosave_dir = scratch / "autosave.qvproj";
  // Present only in the destination: it shows that the copy merges into an existing folder and
  // does not clear it first.
  test::write_file(autosave_dir / "resources/only_here.txt", "stays");
  autosave_resources(project, autosave_dir);
  EXPECT_TRUE(fs::exists(autosave_dir / "resources/portraits/Alden.png"));
  EXPECT_TRUE(fs::exists(autosave_dir / "resources/tilemaps/tilemap_data/chapter_1.json"));
  EXPECT_TRUE(fs::exists(autosave_dir / "resources/only_here.txt"));
}

// Battle-animation sheets held in memory: the pictures here are texts, and
// the installed writer writes them as the file's contents.
class SheetWriter : public ResourcesWriter {
 protected:
  void SetUp() override {
    // The lambda captures this and sits in a shared object that outlives the fixture, which is why
    // TearDown has to reset it.
    resource_seams().image_saver = [this](const std::any& image, const fs::path& path) {
      // The pointer form of any_cast gives null for another type instead of throwing, and that
      // becomes a false result.
      const std::string* text = std::any_cast<std::string>(&image);
      if (!text) return false;
      written.push_back(path.filename().string());
      test::write_file(path, *text);
      return true;
    };
  }
  void TearDown() override { resource_seams().image_saver = nullptr; }

  // Leaving in_memory empty keeps the image unset, so the writer has only full_path to go by.
  static WeaponAnimation weapon(const std::string& nid, fs::path path, std::optional<std::string> in_memory) {
    WeaponAnimation anim;
    anim.nid = nid;
    anim.full_path = std::move(path);
    if (in_memory) anim.image.set<std::string>(*in_memory);
    return anim;
  }

  std::vector<std::string> written;
};

TEST_F(SheetWriter, EachSheetIsWrittenFromMemoryCopiedOrReportedMissing) {
  const fs::path loc = scratch / "combat_anims";
  const fs::path elsewhere = scratch / "old" / "axe_sheet.png";
  test::write_file(elsewhere, "axe file");
  CombatAnimation swordsman;
  swordsman.nid = "Swordsman";
  swordsman.weapon_anims.append(weapon("Sword", {}, "sword picture"));
  swordsman.weapon_anims.append(weapon("Lance", {}, std::nullopt));
  swordsman.weapon_anims.append(weapon("Axe", elsewhere, std::nullopt));
  test::LogCapture logs;
  // Sword has a picture, Lance has neither picture nor path, Axe has only a file. Lance alone
  // makes the result false, and Axe after it is still handled.
  EXPECT_FALSE(save_image(loc, swordsman));

  const WeaponAnimation& sword = *swordsman.weapon_anims.get("Sword");
  EXPECT_EQ(sword.full_path, loc / "Swordsman-Sword.png");
  EXPECT_EQ(test::read_file(sword.full_path), "sword picture");
  EXPECT_TRUE(swordsman.weapon_anims.get("Lance")->full_path.empty());
  EXPECT_TRUE(logs.contains("Could not find pixmap to save for weapon_anim Lance in combat_anim Swordsman"));
  EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
  const WeaponAnimation& axe = *swordsman.weapon_anims.get("Axe");
  EXPECT_EQ(axe.full_path, loc / "Swordsman-Axe.png");
  EXPECT_EQ(test::read_file(axe.full_path), "axe file");
  // Axe is missing from this list because it was copied as a file and did not go through the image
  // saver.
  EXPECT_EQ(written, std::vector<std::string>{"Swordsman-Sword.png"});

  // A temporary save writes what memory holds and keeps the record's path.
  CombatAnimation archer;
  archer.nid = "Archer";
  // Bow has both sources with different contents, so reading back the bow picture proves that
  // memory wins over the file.
  archer.weapon_anims.append(weapon("Bow", elsewhere, "bow picture"));
  EXPECT_TRUE(save_image(loc, archer, true));
  EXPECT_EQ(test::read_file(loc / "Archer-Bow.png"), "bow picture");
  EXPECT_EQ(archer.weapon_anims.get("Bow")->full_path, elsewhere);
}

TEST_F(SheetWriter, EffectsWithoutASheetAreSkippedWhenTheResourcesAreWritten) {
  EffectAnimation fire;
  fire.nid = "Fire";
  test::LogCapture logs;
  EXPECT_FALSE(save_image(scratch / "combat_effects", fire));
  EXPECT_TRUE(logs.contains("Could not find pixmap to save for effect_anim Fire"));

  Resources res;
  res.combat_effects.append(std::move(fire));
  EffectAnimation ice;
  ice.nid = "Ice";
  ice.image.set<std::string>("ice picture");
  res.combat_effects.append(std::move(ice));
  // Without clearing, the message from the direct save above would make the next check fail.
  logs.clear();
  EXPECT_TRUE(serialize_resources(res, scratch / "out.qvproj", std::vector<std::string>{"combat_effects"}));
  EXPECT_FALSE(logs.contains("Could not find pixmap")) << "an effect without a sheet is not written";
  EXPECT_EQ(test::read_file(scratch / "out.qvproj/resources/combat_effects/Ice.png"), "ice picture");
  EXPECT_EQ(res.combat_effects.get("Ice")->full_path, scratch / "out.qvproj/resources/combat_effects/Ice.png");
}

}  // namespace
}  // namespace qv
