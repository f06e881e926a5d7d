/*
 * Checks how a project folder on disk becomes Value trees, and which errors or warnings come out
 * when pieces are absent or malformed. The tests work upward: _json_load reads one key from a file
 * or chunk folder, then load_database and load_resources read whole trees from a scratch copy of
 * the minimal fixture that a test may alter first. File-name helpers and the project metadata
 * reader follow. Working on copies matters because files are deleted and added.
 */
#include "data/serialization/disk_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/serialization/file_names.h"
#include "data/serialization/metadata.h"
#include "data/serialization/project_data_error.h"
#include "harness/log_capture.h"
#include "data/project_fixture.h"
#include "utilities/errors.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::copy_fixture;
using test::fixture_path;
using test::ScratchDir;
using test::write_file;

// Reduces a record list to its nids in order, so one comparison covers membership, order and
// repeats.
std::vector<std::string> nids(const Value& records) {
  std::vector<std::string> out;
  for (const Value& record : records.items()) out.push_back(record.get(Value("nid")).as_string());
  return out;
}

TEST(DiskLoader, ChunkFolderFollowsOrderKeysThenUnlistedAndBeatsTheFile) {
  // .orderkeys lists b and a.json; c is unlisted; notes.txt is no record;
  // units.json beside the folder is ignored.
  const std::optional<Value> units = _json_load(fixture_path("chunk_order"), "units");
  ASSERT_TRUE(units.has_value());
  EXPECT_EQ(nids(*units), (std::vector<std::string>{"b", "a", "c"}));
}

TEST(DiskLoader, UnlistedChunkFilesComeInNameOrder) {
  ScratchDir dir;
  for (const char* name : {"zeta", "alpha", "mid"})
    write_file(dir / "levels" / (std::string(name) + ".json"), std::string("[{\"nid\": \"") + name + "\"}]");
  // mid is listed and so comes first; alpha and zeta follow by name, although zeta was written
  // first.
  write_file(dir / "levels" / ".orderkeys", "[\"mid\"]");
  EXPECT_EQ(nids(*_json_load(dir.path(), "levels")), (std::vector<std::string>{"mid", "alpha", "zeta"}));

  // An existing folder without chunk files counts as a key holding an empty list, unlike a key
  // with neither file nor folder, which gives no value.
  fs::create_directories(dir / "empty");
  EXPECT_EQ(*_json_load(dir.path(), "empty"), Value::list());
}

TEST(DiskLoader, MissingKeyWarnsAndGivesNothing) {
  ScratchDir dir;
  // Has to exist before the load, or the warning would go uncaptured.
  test::LogCapture log;
  EXPECT_FALSE(_json_load(dir.path(), "lore").has_value());
  EXPECT_TRUE(log.contains((dir / "lore.json").string() + " does not exist!"));
}

TEST(DiskLoader, ChunkFileThatIsNoArrayStopsTheLoadNamingTheFile) {
  try {
    _json_load(fixture_path("bad_chunk"), "items");
    FAIL() << "expected ProjectDataError";
  } catch (const ProjectDataError& error) {
    EXPECT_NE(std::string(error.what()).find("Sword.json"), std::string::npos) << error.what();
  }
}

TEST(DiskLoader, VersionDispatch) {
  ScratchDir scratch;
  const fs::path project = copy_fixture(scratch, "minimal.qvproj");
  struct Case {
    int version;
    const char* error;  // null: loads
  };
  const Case cases[] = {
      {-1, "Unsupported serialization version -1"},
      {1, "Serialization version 1 is newer than the version 0 this engine reads; update the engine"},
      {0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    for (const bool resources : {false, true}) {
      // Wraps the call so that it runs inside the try below; each version goes through both
      // loaders, six runs in all.
      auto run = [&] {
        return resources ? load_resources(project / "resources", c.version)
                         : load_database(project / "game_data", c.version);
      };
      if (c.error) {
        try {
          run();
          // ADD_FAILURE lets the remaining versions run, where FAIL would leave the test.
          ADD_FAILURE() << "expected an error";
        } catch (const ProjectDataError& error) {
          EXPECT_EQ(std::string(error.what()), c.error);
        }
      } else {
        EXPECT_TRUE(run().is_dict());
      }
    }
  }
  EXPECT_THROW(migrate_db(Value::dict(), 0), ProjectDataError);
}

TEST(DiskLoader, MissingDatabaseKeyGivesTheHelpText) {
  ScratchDir scratch;
  const fs::path project = copy_fixture(scratch, "minimal.qvproj");
  fs::remove(project / "game_data" / "lore.json");
  try {
    load_database(project / "game_data", 0);
    FAIL() << "expected FileNotFoundError";
  } catch (const FileNotFoundError& error) {
    // The text is compared whole: the first line gives the key's path without an extension, while
    // step 2 names the file with .json.
    EXPECT_EQ(std::string(error.what()),
              "Data directory " + (project / "game_data" / "lore").string() +
                  " does not exist!\n"
                  "Please do the following steps:\n"
                  "\n"
                  "1. Navigate to the `di-duder/default.qvproj/game_data` folder.\n"
                  "2. Copy the missing file: `lore.json`.\n"
                  "3. Navigate to `your_project.qvproj/game_data` folder.\n"
                  "4. Paste the missing file.");
  }
}

TEST(DiskLoader, MissingResourceFolderGivesTheHelpText) {
  ScratchDir scratch;
  const fs::path project = copy_fixture(scratch, "minimal.qvproj");
  // fs::remove refuses a folder that still holds files, hence remove_all.
  fs::remove_all(project / "resources" / "sfx");
  try {
    load_resources(project / "resources", 0);
    FAIL() << "expected FileNotFoundError";
  } catch (const FileNotFoundError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Resource directory " + (project / "resources" / "sfx").string() +
                  " does not exist!\n"
                  "Please do the following steps:\n"
                  "\n"
                  "1. Navigate to the `di-duder/default.qvproj/resources` folder.\n"
                  "2. Copy the missing folder: `sfx`.\n"
                  "3. Navigate to `your_project.qvproj/resources folder`.\n"
                  "4. Paste the missing folder.");
  }
}

TEST(DiskLoader, KindFolderWithoutManifestReadsRecordFilesButNotItsCategoryFile) {
  ScratchDir scratch;
  const fs::path project = copy_fixture(scratch, "minimal.qvproj");
  const fs::path portraits = project / "resources" / "portraits";
  fs::remove(portraits / "portraits.json");
  write_file(portraits / "Hero.json", "[{\"nid\": \"Hero\"}]");
  // This name ends in .json too, so it must be kept apart from the record files and come back
  // under its own key, portraits.category.
  write_file(portraits / "portraits.category.json", "{\"Hero\": \"Main\"}");
  const Value tree = load_resources(project / "resources", 0);
  EXPECT_EQ(nids(tree.get(Value("portraits"))), (std::vector<std::string>{"Hero"}));
  EXPECT_EQ(tree.get(Value("portraits.category")), Value::dict({{"Hero", "Main"}}));
}

TEST(DiskLoader, CategoryFilesAreReadBesideTheirKey) {
  ScratchDir scratch;
  const fs::path project = copy_fixture(scratch, "minimal.qvproj");
  write_file(project / "game_data" / "items.category.json", "{\"Sword\": \"Weapons/Swords\"}");
  const Value tree = load_database(project / "game_data", 0);
  const ValueDict& entries = tree.as_dict();
  std::vector<std::string> keys;
  // The entries keep their order, so copying the keys to a vector lets the test check what stands
  // next to what.
  for (const auto& [key, value] : entries.entries) keys.push_back(key.as_string());
  const auto items = std::find(keys.begin(), keys.end(), "items");
  ASSERT_NE(items, keys.end());
  EXPECT_EQ(*(items + 1), "items.category");
  EXPECT_EQ(keys.size(), 30u);
}

TEST(FileNames, NidCleaningAndPlainNames) {
  EXPECT_EQ(nid_to_file_name("Iron Sword"), "Iron_Sword");
  // Nine characters are dropped outright, from the backslash to the vertical bar, and the space
  // alone turns into an underscore.
  EXPECT_EQ(nid_to_file_name("a\\b/c*d?e:f\"g<h>i|j k"), "abcdefghij_k");
  // Dots are refused when they are the whole name, as in . and .., while a..b and .hidden pass; a
  // slash of either kind is refused, as in a/b.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "/etc/passwd"}) EXPECT_FALSE(is_plain_file_name(bad)) << bad;
  for (const char* good : {"Hero", "a..b", "Iron Sword", ".hidden"}) EXPECT_TRUE(is_plain_file_name(good)) << good;
  EXPECT_TRUE(lies_directly_in("res/fonts/x.png", "res/fonts/"));
  // Resolved, the path is res/x.png, which lies outside the folder although its text begins with
  // it.
  EXPECT_FALSE(lies_directly_in("res/fonts/../x.png", "res/fonts"));
}

TEST(Metadata, LenientReadUpdateAndNewerFormatRefused) {
  ScratchDir dir;
  // The unknown key is passed over, and has_fatal_errors, which is absent, reads as false.
  write_file(dir / "metadata.json", R"({"project": "p", "unknown": 1, "as_chunks": true})");
  const Metadata metadata = read_project_metadata(dir.path());
  EXPECT_EQ(metadata.project, "p");
  EXPECT_FALSE(metadata.has_fatal_errors);
  EXPECT_TRUE(metadata.as_chunks);

  // update returns a separate Value with the change applied; the metadata object keeps its old
  // flag.
  const Value updated = metadata.update(Value::dict({{"has_fatal_errors", true}}));
  EXPECT_EQ(updated.get(Value("has_fatal_errors")), Value(true));
  EXPECT_FALSE(metadata.has_fatal_errors);

  Metadata kept = metadata;
  // A key absent from the dict leaves its field as it was, so project survives an empty dict.
  kept.restore_from(Value::dict());
  EXPECT_EQ(kept.project, "p");

  // A version the engine cannot read either way is refused naming the file.
  const struct {
    const char* text;
    const char* error;
  } refused[] = {
      {R"({"serialization_version": 4})", "format version 4, newer than the version 0"},
      {R"({"serialization_version": -1})", "metadata.json: Unsupported serialization version -1"},
  };
  for (const auto& c : refused) {
    write_file(dir / "metadata.json", c.text);
    try {
      read_project_metadata(dir.path());
      ADD_FAILURE() << "expected ProjectDataError for " << c.text;
    } catch (const ProjectDataError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.error), std::string::npos) << message;
      // rfind with position 0 can match at the start alone, so this asks that the message begin
      // with the file's full path.
      EXPECT_EQ(message.rfind((dir / "metadata.json").string(), 0), 0u) << message;
    }
  }
}

}  // namespace
}  // namespace qv
