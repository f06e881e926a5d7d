// The demo project read, written to a new folder by the database and
// resources writers (whole and in chunk folders) and read again gives the
// same database and resources.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "data/serialization/database_writer.h"
#include "data/serialization/resources_writer.h"
#include "data/serialization/resource_files.h"
#include "data/serialization/serialization_version.h"
#include "harness/log_capture.h"
#include "harness/test_support.h"
#include "data/project_fixture.h"
#include "utilities/order_keys.h"

namespace fs = std::filesystem;

namespace qv {
namespace {

class ChunksPreference final : public ChunkedSavePreference {
 public:
  explicit ChunksPreference(bool on) : on_(on) {}
  bool save_chunks() const override { return on_; }

 private:
  bool on_;
};

std::vector<std::string> all_kinds() { return {RESOURCE_KINDS.begin(), RESOURCE_KINDS.end()}; }

struct Project {
  Database db;
  Resources res;
  explicit Project(const fs::path& folder) {
    res.load(folder, CURRENT_SERIALIZATION_VERSION);
    db.load(folder, CURRENT_SERIALIZATION_VERSION);
  }
};

class ProjectRoundTrip : public ::testing::Test {
 protected:
  fs::path demo = test::tests_dir().parent_path() / "demo.qvproj";
  test::ScratchDir scratch;
};

// Every file a record of the written project names lies in the new folder.
void expect_files_inside(const Resources& res, const fs::path& folder) {
  res.for_each_catalog([&](std::string_view kind, const auto& catalog) {
    for (const fs::path& path : used_resources(catalog)) {
      SCOPED_TRACE(std::string(kind) + " " + path.string());
      EXPECT_TRUE(fs::exists(path));
      EXPECT_EQ(path.parent_path(), folder / "resources" / kind);
    }
  });
}

TEST_F(ProjectRoundTrip, WholeFilesGiveEqualDatabaseAndResources) {
  Project original(demo);
  ASSERT_FALSE(original.db.levels.empty());
  const Value db_saved = original.db.save();
  const Value res_saved = original.res.save_as_data(all_kinds());

  const fs::path copy = scratch / "copy.qvproj";
  test::LogCapture logs;
  ASSERT_TRUE(serialize_database(original.db, copy, false));
  ASSERT_TRUE(serialize_resources(original.res, copy));
  EXPECT_EQ(logs.count(LogLevel::Warning) + logs.count(LogLevel::Error), 0u);
  EXPECT_TRUE(fs::exists(copy / "game_data/levels.json"));
  EXPECT_TRUE(fs::exists(copy / "resources/tilemaps/tilemap_data/tilemaps.json"));
  EXPECT_TRUE(fs::exists(copy / "resources/combat_palettes/palette_data/combat_palettes.json"));
  EXPECT_TRUE(fs::exists(copy / "resources/custom_sprites"));  // a loose folder, copied along
  expect_files_inside(original.res, copy);

  fs::copy_file(demo / "metadata.json", copy / "metadata.json");
  Project again(copy);
  EXPECT_EQ(again.db.save(), db_saved);
  EXPECT_EQ(again.res.save_as_data(all_kinds()), res_saved);
  // Nothing the written project holds is superfluous.
  for (const auto& [kind, files] : get_unused_files(again.res, copy)) {
    SCOPED_TRACE(kind);
    EXPECT_TRUE(files.empty()) << files.front();
  }
}

TEST_F(ProjectRoundTrip, ChunkFoldersGiveEqualDatabaseAndResources) {
  Project original(demo);
  const Value db_saved = original.db.save();
  const Value res_saved = original.res.save_as_data(all_kinds());

  const ChunksPreference chunks_on(true);
  const fs::path copy = scratch / "chunks.qvproj";
  ASSERT_TRUE(serialize_database(original.db, copy, true));
  ASSERT_TRUE(serialize_resources(original.res, copy, std::nullopt, {}, chunks_on));

  // One file per record named by its cleaned nid, in catalog order.
  EXPECT_EQ(parse_order_keys_file(copy / "game_data/levels/.orderkeys"), (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_TRUE(fs::exists(copy / "game_data/levels/0.json"));
  EXPECT_FALSE(fs::exists(copy / "game_data/levels.json"));
  const auto palettes = parse_order_keys_file(copy / "resources/combat_palettes/palette_data/.orderkeys");
  EXPECT_EQ(palettes.size(), original.res.combat_palettes.size());
  for (const std::string& name : palettes) {
    EXPECT_EQ(name.find(' '), std::string::npos);
    EXPECT_TRUE(fs::exists(copy / "resources/combat_palettes/palette_data" / (name + ".json"))) << name;
  }
  EXPECT_TRUE(fs::exists(copy / "resources/tilemaps/tilemap_data/chapter_1.json"));

  fs::copy_file(demo / "metadata.json", copy / "metadata.json");
  Project again(copy);
  EXPECT_EQ(again.db.save(), db_saved);
  EXPECT_EQ(again.res.save_as_data(all_kinds()), res_saved);

  // Written again without chunks over the chunked copy, the folders give
  // way to single files and the project still reads the same.
  ASSERT_TRUE(serialize_database(again.db, copy, false));
  ASSERT_TRUE(serialize_resources(again.res, copy));
  EXPECT_FALSE(fs::exists(copy / "game_data/levels"));
  EXPECT_FALSE(fs::exists(copy / "resources/tilemaps/tilemap_data/chapter_1.json"));
  Project third(copy);
  EXPECT_EQ(third.db.save(), db_saved);
  EXPECT_EQ(third.res.save_as_data(all_kinds()), res_saved);
}

}  // namespace
}  // namespace qv
