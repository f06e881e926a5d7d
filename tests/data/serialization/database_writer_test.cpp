/*
 * Runs serialize_saved_database on scratch folders and reads back the files it leaves. The last
 * argument picks the layout: true spreads keys such as items over a folder with one file per
 * record and an .orderkeys list, false writes a single JSON file per key. The tests pin down file
 * naming, text format, switching layouts in the same project, and what remains after a write that
 * fails.
 */
#include "data/serialization/database_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/database/json_fixture.h"
#include "harness/log_capture.h"
#include "harness/test_support.h"

namespace fs = std::filesystem;

namespace qv {
namespace {

using test::from_json;
using test::read_file;

// Pastes `items` in as JSON text, so it must be a complete JSON array. The items key has to stay
// the second entry, because the refused-write test reaches it as entries[1].
Value saved_database(std::string_view items) {
  return from_json(R"({"teams": [[{"nid": "player"}], []], "items": )" + std::string(items) +
                   R"(, "items.category": {}})");
}

TEST(DatabaseWriter, ChunkFoldersNameFilesByCleanedNid) {
  test::ScratchDir dir;
  ASSERT_TRUE(serialize_saved_database(
      saved_database(R"([{"nid": "Iron Sword", "value": 1}, {"nid": "Steel/Lance"}])"), dir.path(), true));
  const fs::path items = dir / "game_data/items";
  // The order list holds the cleaned file names, not the nids: the space becomes an underscore and
  // the slash is dropped. The real nid is kept inside the record's file.
  EXPECT_EQ(read_file(items / ".orderkeys"), "[\n    \"Iron_Sword\",\n    \"SteelLance\"\n]");
  EXPECT_EQ(read_file(items / "Iron_Sword.json"),
            "[\n    {\n        \"nid\": \"Iron Sword\",\n        \"value\": 1\n    }\n]");
  EXPECT_TRUE(fs::exists(items / "SteelLance.json"));
  // Keys that are never chunked, and category entries, stay single files.
  EXPECT_TRUE(fs::exists(dir / "game_data/teams.json"));
  EXPECT_TRUE(fs::exists(dir / "game_data/items.category.json"));
  EXPECT_FALSE(fs::exists(dir / "game_data/teams"));
  // Nothing is left beside the folder from writing it.
  EXPECT_FALSE(fs::exists(dir / "game_data/.items.writing"));
  EXPECT_FALSE(fs::exists(dir / "game_data/.items.old"));
}

TEST(DatabaseWriter, ProjectJsonFormat) {
  test::ScratchDir dir;
  ASSERT_TRUE(serialize_saved_database(from_json(R"({"lore": [{"nid": "Caf\u00e9", "tags": []}]})"),
                                       dir.path(), false));
  EXPECT_EQ(read_file(dir / "game_data/lore.json"),
            "[\n    {\n        \"nid\": \"Caf\\u00e9\",\n        \"tags\": []\n    }\n]");
}

TEST(DatabaseWriter, NidsThatCleanToOneNameGetFilesOfTheirOwn) {
  test::ScratchDir dir;
  test::LogCapture logs;
  ASSERT_TRUE(serialize_saved_database(
      saved_database(R"([{"nid": "Iron Sword"}, {"nid": "Iron_Sword"}, {"nid": "iron sword"}, {"nid": "Iron:Sword"}])"),
      dir.path(), true));
  const fs::path items = dir / "game_data/items";
  // "Iron_Sword" is taken by the first record, so the second gets _1. "iron_sword" differs only in
  // case, which would be the same file on a file system that ignores case, so it gets _2. The
  // colon is dropped, and "IronSword" is still free.
  EXPECT_EQ(read_file(items / ".orderkeys"),
            "[\n    \"Iron_Sword\",\n    \"Iron_Sword_1\",\n    \"iron_sword_2\",\n    \"IronSword\"\n]");
  // Only the file name gets the suffix; the nid in the record stays as it was.
  EXPECT_NE(read_file(items / "Iron_Sword_1.json").find("\"Iron_Sword\""), std::string::npos);
  EXPECT_TRUE(logs.contains("writing it as \"Iron_Sword_1\""));
}

TEST(DatabaseWriter, SingleFileReplacesAnEarlierChunkFolder) {
  test::ScratchDir dir;
  ASSERT_TRUE(serialize_saved_database(saved_database(R"([{"nid": "A"}])"), dir.path(), true));
  ASSERT_TRUE(serialize_saved_database(saved_database(R"([{"nid": "B"}])"), dir.path(), false));
  // The folder has to go, or two versions of items would lie side by side.
  EXPECT_FALSE(fs::exists(dir / "game_data/items"));
  EXPECT_EQ(read_file(dir / "game_data/items.json"), "[\n    {\n        \"nid\": \"B\"\n    }\n]");
  // A chunked save again leaves the single file beside the folder.
  ASSERT_TRUE(serialize_saved_database(saved_database(R"([{"nid": "C"}])"), dir.path(), true));
  EXPECT_TRUE(fs::exists(dir / "game_data/items.json"));
  EXPECT_TRUE(fs::exists(dir / "game_data/items/C.json"));
  // A.json went with its folder in the second save, so the third one starts a new folder holding
  // just C.
  EXPECT_FALSE(fs::exists(dir / "game_data/items/A.json"));
}

TEST(DatabaseWriter, RefusedWriteKeepsTheOldContentAndReportsFailure) {
  test::ScratchDir dir;
  ASSERT_TRUE(serialize_saved_database(saved_database(R"([{"nid": "Old"}])"), dir.path(), true));
  test::LogCapture logs;
  // Text that is not UTF-8 cannot be written as JSON: the write fails part
  // way through the folder.
  Value bad = saved_database(R"([{"nid": "New"}, {"nid": "x"}])");
  // Damages the second record of items only, since the byte 0xff cannot occur in UTF-8. The good
  // record "New" comes before it, so the failure falls after work has begun.
  bad.as_dict().entries[1].second.items()[1].set_item(Value("nid"), Value(std::string("\xff")));
  EXPECT_FALSE(serialize_saved_database(bad, dir.path(), true));
  EXPECT_TRUE(logs.contains("Editor was unable to save your project."));
  EXPECT_TRUE(fs::exists(dir / "game_data/items/Old.json"));
  // "New" could be written, yet it does not show up in the real folder: a chunk folder is replaced
  // as a whole or not at all.
  EXPECT_FALSE(fs::exists(dir / "game_data/items/New.json"));
  EXPECT_FALSE(fs::exists(dir / "game_data/.items.writing"));

  // The same for the single-file form: the old folder stays when the file
  // cannot be written.
  EXPECT_FALSE(serialize_saved_database(bad, dir.path(), false));
  EXPECT_TRUE(fs::exists(dir / "game_data/items/Old.json"));
}

TEST(DatabaseWriter, MissingProjectFolderThrows) {
  test::ScratchDir dir;
  test::write_file(dir / "plain_file", "x");
  // A plain file where the project folder should be raises an exception, unlike the unwritable
  // record above, which is reported by returning false.
  EXPECT_THROW(serialize_saved_database(saved_database("[]"), dir / "plain_file", false), fs::filesystem_error);
}

}  // namespace
}  // namespace qv
