/*
 * Checks the file helpers that serve resource catalogs: copying a record's file to a name made
 * from its nid, finding and removing files no record claims, renaming a record, and replacing a
 * folder as a whole. A small record and catalog defined here supply the members the helpers call,
 * so no real resource kind is involved. Each test works in its own scratch folder and compares the
 * disk with what the helper returned or left in the records.
 */
#include "data/serialization/resource_files.h"

#include <gtest/gtest.h>

#include "data/serialization/chunk_folder.h"
#include "harness/log_capture.h"
#include "harness/test_support.h"
#include "utilities/data.h"

namespace fs = std::filesystem;

namespace qv {
namespace {

// A resource record with one file, <nid>.png.
struct Picture {
  std::string nid;
  fs::path full_path;
  void set_full_path(const fs::path& path) { full_path = path; }
  std::vector<std::optional<fs::path>> used_resources() const { return {full_path}; }
};

// The manifest name must match the one the unused-files test writes, since that file is expected
// to be spared.
struct PictureCatalog : Data<Picture> {
  std::string_view filetype() const { return ".png"; }
  std::string_view manifest() const { return "portraits.json"; }
};

TEST(ResourceFiles, CopiesToNidNamesAndReportsMissingSources) {
  test::ScratchDir dir;
  test::write_file(dir / "elsewhere/face.png", "pixels");
  PictureCatalog catalog;
  catalog.append(Picture{"Eirika", dir / "elsewhere/face.png"});
  catalog.append(Picture{"Ghost", dir / "elsewhere/missing.png"});
  const fs::path loc = dir / "portraits";
  fs::create_directories(loc);
  test::LogCapture logs;
  // Ghost alone makes the result false. Eirika is still copied, and her record now points at the
  // copy.
  EXPECT_FALSE(save_resources(catalog, loc));
  EXPECT_EQ(test::read_file(loc / "Eirika.png"), "pixels");
  EXPECT_EQ(catalog.get("Eirika")->full_path, loc / "Eirika.png");
  EXPECT_TRUE(logs.contains("missing.png does not exist"));

  // Writing again where the files already are copies nothing and succeeds
  // once every file is there.
  catalog.remove_key("Ghost");
  const auto written = fs::last_write_time(loc / "Eirika.png");
  EXPECT_TRUE(save_resources(catalog, loc));
  EXPECT_EQ(fs::last_write_time(loc / "Eirika.png"), written);
}

TEST(ResourceFiles, UnusedFilesSpareManifestsFoldersAndOrderKeys) {
  test::ScratchDir dir;
  const fs::path loc = dir / "portraits";
  // Old.png is the one left over: Eirika.png belongs to a record, and the other names are spared
  // by kind.
  for (const char* name : {"Eirika.png", "Old.png", "portraits.json", "portraits.category.json", ".orderkeys"})
    test::write_file(loc / name, "x");
  fs::create_directories(loc / "palette_data");
  PictureCatalog catalog;
  catalog.append(Picture{"Eirika", loc / "Eirika.png"});
  const auto unused = get_unused_files(catalog, loc);
  ASSERT_EQ(unused.size(), 1u);
  EXPECT_EQ(unused[0], fs::absolute(loc / "Old.png").lexically_normal());
  remove_files(unused);
  EXPECT_FALSE(fs::exists(loc / "Old.png"));
  EXPECT_TRUE(fs::exists(loc / "Eirika.png"));
}

TEST(ResourceFiles, RenamingARecordCopiesItsFiles) {
  test::ScratchDir dir;
  const fs::path loc = dir / "portraits";
  test::write_file(loc / "Seth.png", "knight");
  PictureCatalog catalog;
  catalog.append(Picture{"Seth", loc / "Seth.png"});
  // The record is looked up again by its new nid, and its path follows: Silver Knight gives Silver
  // Knight.png.
  update_nid(catalog, *catalog.get("Seth"), "Silver Knight");
  ASSERT_TRUE(catalog.get("Silver Knight"));
  EXPECT_EQ(catalog.get("Silver Knight")->full_path, loc / "Silver Knight.png");
  EXPECT_EQ(test::read_file(loc / "Silver Knight.png"), "knight");
  EXPECT_TRUE(fs::exists(loc / "Seth.png"));  // until cleaned
}

TEST(ResourceFiles, FreshFolderKeepsOldContentWhenFillingFails) {
  test::ScratchDir dir;
  test::write_file(dir / "data/keep.json", "[]");
  EXPECT_THROW(write_fresh_folder(dir / "data", [](const fs::path&) { throw std::runtime_error("disk full"); }),
               std::runtime_error);
  EXPECT_TRUE(fs::exists(dir / "data/keep.json"));
  // A successful fill replaces the folder instead of merging into it, so keep.json goes because
  // staging never held it.
  write_fresh_folder(dir / "data", [](const fs::path& staging) { test::write_file(staging / "new.json", "[]"); });
  EXPECT_FALSE(fs::exists(dir / "data/keep.json"));
  EXPECT_TRUE(fs::exists(dir / "data/new.json"));
}

}  // namespace
}  // namespace qv
