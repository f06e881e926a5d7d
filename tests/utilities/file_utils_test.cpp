/*
 * Exercises reading and writing of files on a real scratch folder, from single JSON files up to
 * managers that resolve relative paths against a root. Saving is checked for its exact bytes and
 * for leaving the old target intact when it fails; loading is checked for error texts that name
 * the path. Later tests cover copying between roots, the log folder taken from the environment,
 * platform queries and starting a separate program. These last parts expect to run on Linux.
 */
#include "utilities/file_utils.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <optional>

#include "harness/log_capture.h"
#include "harness/test_support.h"
#include "utilities/errors.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using test::read_file;
using test::ScratchDir;
using test::write_file;

TEST(SaveJson, WritesTheExactProjectFileForm) {
  ScratchDir dir;
  ordered_json value = ordered_json::object();
  value["name"] = "\xc3\xa9";                  // é
  value["emoji"] = "\xf0\x9f\x98\x80";         // U+1F600, beyond the basic plane
  value["list"] = ordered_json::array();
  // The braces are read by shape: a list of pairs that each start with a string becomes an object,
  // while {1, ...} starts with a number and becomes an array.
  value["nested"] = {{"a", {1, {{"b", nullptr}}}}, {"e", ordered_json::object()}};
  value["num"] = 2.5;
  save_json(dir / "units.json", value);
  // The form is four spaces of indent, ASCII only, empty containers on one line and no newline at
  // the end. A character beyond the basic plane becomes a surrogate pair: 0x1F600 - 0x10000 =
  // 0xF600, whose upper ten bits give d83d and lower ten de00.
  EXPECT_EQ(read_file(dir / "units.json"),
            "{\n"
            "    \"name\": \"\\u00e9\",\n"
            "    \"emoji\": \"\\ud83d\\ude00\",\n"
            "    \"list\": [],\n"
            "    \"nested\": {\n"
            "        \"a\": [\n"
            "            1,\n"
            "            {\n"
            "                \"b\": null\n"
            "            }\n"
            "        ],\n"
            "        \"e\": {}\n"
            "    },\n"
            "    \"num\": 2.5\n"
            "}");
  // The temporary file next to the target must be gone once the save has succeeded.
  EXPECT_FALSE(fs::exists(dir / "units.json.tmp"));
  EXPECT_EQ(load_json(dir / "units.json"), value);
}

TEST(SaveJson, ReplacesTheTargetWhole) {
  ScratchDir dir;
  // The old content is far longer than the new, so any part left over from it would show in the
  // comparison.
  write_file(dir / "a.json", std::string(500, 'x'));
  save_json(dir / "a.json", ordered_json::array({1}));
  EXPECT_EQ(read_file(dir / "a.json"), "[\n    1\n]");
}

TEST(SaveJson, FailedWriteLeavesTheOldTarget) {
  ScratchDir dir;
  write_file(dir / "a.json", "[1]");
  // Text that is not UTF-8 cannot be written.
  EXPECT_THROW(save_json(dir / "a.json", ordered_json("\xff\xfe")), nlohmann::json::type_error);
  EXPECT_EQ(read_file(dir / "a.json"), "[1]");
  // The temporary file cannot be made where a folder of its name stands.
  fs::create_directory(dir / "a.json.tmp");
  EXPECT_THROW(save_json(dir / "a.json", ordered_json::array()), fs::filesystem_error);
  EXPECT_EQ(read_file(dir / "a.json"), "[1]");
}

TEST(LoadJson, ErrorsNameThePath) {
  ScratchDir dir;
  const fs::path missing = dir / "missing.json";
  try {
    load_json(missing);
    FAIL() << "no error";
  } catch (const FileNotFoundError& e) {
    EXPECT_EQ(std::string(e.what()), "Path " + missing.string() + " does not exist");
  }
  write_file(dir / "bad.json", "{\"a\": ");
  try {
    load_json(dir / "bad.json");
    FAIL() << "no error";
  } catch (const JsonReadError& e) {
    // The text written above is six characters long, so the input ends at column 6. The message is
    // the path followed by the same text that cause() gives alone.
    EXPECT_EQ(std::string(e.what()), "Could not read " + (dir / "bad.json").string() +
                                         ": line 1, column 6: syntax error while parsing value - unexpected end of "
                                         "input; expected '[', '{', or a literal");
    EXPECT_EQ(e.cause(), "line 1, column 6: syntax error while parsing value - unexpected end of input; expected "
                         "'[', '{', or a literal");
  }
}

// The keys are deliberately not in alphabetical order, so a map that sorts them would fail here.
TEST(LoadJson, KeepsKeyOrder) {
  ScratchDir dir;
  write_file(dir / "o.json", R"({"z": 1, "a": [true, "t"], "m": null})");
  const ordered_json value = load_json(dir / "o.json");
  ASSERT_TRUE(value.is_object());
  std::vector<std::string> keys;
  for (const auto& item : value.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));
}

TEST(FileManager, SaveCreatesFoldersAndRefusesToOverwriteUnlessAsked) {
  ScratchDir dir;
  FileManager fman(dir.path());
  // Neither a nor a/b exists yet; save makes the missing folders itself.
  fman.save("a/b/c.txt", "first");
  EXPECT_TRUE(fman.exists("a/b/c.txt"));
  EXPECT_EQ(fman.get_path("a/b/c.txt"), dir / "a/b/c.txt");
  EXPECT_EQ(fman.load("a/b/c.txt"), "first");
  try {
    fman.save("a/b/c.txt", "second");
    FAIL() << "no error";
  } catch (const FileExistsError& e) {
    EXPECT_EQ(std::string(e.what()), "File " + (dir / "a/b/c.txt").string() + " already exists");
  }
  // A refused save must leave the first content as it was, not merely report the clash.
  EXPECT_EQ(fman.load("a/b/c.txt"), "first");
  fman.save("a/b/c.txt", "second", /*overwrite=*/true);
  EXPECT_EQ(fman.load("a/b/c.txt"), "second");
  EXPECT_FALSE(fman.exists("a/b/c.txt.tmp"));
}

TEST(FileManager, LoadErrors) {
  ScratchDir dir;
  FileManager fman(dir.path());
  try {
    fman.load("nope.txt");
    FAIL() << "no error";
  } catch (const FileNotFoundError& e) {
    EXPECT_EQ(std::string(e.what()), "File " + (dir / "nope.txt").string() + " not found");
  }
  EXPECT_THROW(fman.load_json("nope.json"), FileNotFoundError);
  fman.save("bad.json", "[1,");
  EXPECT_THROW(fman.load_json("bad.json"), JsonReadError);
  fman.save("good.json", R"({"k": [1, 2]})");
  EXPECT_EQ(fman.load_json("good.json")["k"][1], 2);
}

TEST(FileManager, CopyKeepsContentAndPermissions) {
  ScratchDir src_dir;
  ScratchDir dst_dir;
  FileManager src(src_dir.path());
  FileManager dst(dst_dir.path());
  src.save("sub/run.sh", "#!/bin/sh\n");
  // The owner's execute bit is the telling one: a copy that moved only the bytes would normally
  // lose it.
  fs::permissions(src.get_path("sub/run.sh"), fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::owner_exec | fs::perms::group_read);
  // copy_to takes another manager and copy takes a folder, but both keep the relative path below
  // the new root. Nothing here creates sub in the destination, so the copy has to.
  src.copy_to("sub/run.sh", dst);
  EXPECT_EQ(dst.load("sub/run.sh"), "#!/bin/sh\n");
  EXPECT_EQ(fs::status(dst.get_path("sub/run.sh")).permissions(),
            fs::status(src.get_path("sub/run.sh")).permissions());

  // The third argument allows overwriting, without which this second save would throw. The two
  // roots now hold different contents, which shows below whether a copy took place.
  src.save("sub/run.sh", "changed", true);
  try {
    src.copy("sub/run.sh", dst_dir.path());
    FAIL() << "no error";
  } catch (const FileExistsError& e) {
    EXPECT_EQ(std::string(e.what()), "File " + (dst_dir / "sub/run.sh").string() + " already exists");
  }
  EXPECT_EQ(dst.load("sub/run.sh"), "#!/bin/sh\n");
  src.copy("sub/run.sh", dst_dir.path(), /*overwrite=*/true);
  EXPECT_EQ(dst.load("sub/run.sh"), "changed");

  try {
    src.copy("missing.txt", dst_dir.path());
    FAIL() << "no error";
  } catch (const FileNotFoundError& e) {
    // The path named is the one under the source root, since that is where the file is lacking.
    EXPECT_EQ(std::string(e.what()), "File " + (src_dir / "missing.txt").string() + " not found");
  }
}

// Sets an environment variable for the length of a scope and puts the earlier state back on
// leaving, also when a test returns early. The environment belongs to the whole process, so scopes
// for one name must end in reverse order.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv runs, because the pointer from getenv may no longer
    // hold once the variable changes.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; a string literal does.
  const char* name_;
  // Empty means the variable was not set at all, which differs from being set to an empty text;
  // the destructor removes it in that case.
  std::optional<std::string> old_;
};

TEST(FileManager, AppDataManagerMakesTheLogFolder) {
  ScratchDir dir;
  // Must stand before the call below, which reads the variable to find its root. The cache folder
  // does not exist yet either, so the whole chain of folders has to be made.
  ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").string());
  const FileManager fman = get_app_data_fman();
  EXPECT_EQ(fman.root(), dir / "cache/Quorvane/log");
  EXPECT_TRUE(fs::is_directory(fman.root()));
  EXPECT_EQ(get_qv_root_fman().root(), fs::path("."));
}

TEST(Platform, MembersAndTests) {
  EXPECT_EQ(current_platform(), Pltfm::LINUX);
  EXPECT_FALSE(is_windows());
  EXPECT_TRUE(pltfm::linux());
  EXPECT_FALSE(pltfm::windows() || pltfm::mac());
  struct Case {
    Pltfm platform;
    bool windows, mac, linux_;
  };
  // Passing the platform in lets the answers for other systems be tested on this one. UNKNOWN must
  // answer no to all three.
  for (const Case& c : {Case{Pltfm::UNKNOWN, false, false, false}, Case{Pltfm::WINDOWS, true, false, false},
                        Case{Pltfm::MAC, false, true, false}, Case{Pltfm::LINUX, false, false, true}}) {
    EXPECT_EQ(is_windows(c.platform), c.windows) << to_text(c.platform);
    EXPECT_EQ(is_mac(c.platform), c.mac) << to_text(c.platform);
    EXPECT_EQ(is_linux(c.platform), c.linux_) << to_text(c.platform);
  }
  EXPECT_EQ(to_text(Pltfm::MAC), "mac_generic");
}

TEST(SpawnDetached, ReportsWhetherTheProgramStarted) {
  test::LogCapture log;
  EXPECT_TRUE(spawn_detached("true", {"ignored argument"}));
  // Has to be checked before the failing start below, which adds a message to the same capture.
  EXPECT_EQ(log.count(LogLevel::Warning), 0u);
  // A missing program is reported by the return value and a log message, not by an exception.
  EXPECT_FALSE(spawn_detached("qv-no-such-program-anywhere", {"x"}));
  EXPECT_TRUE(log.contains("Could not start qv-no-such-program-anywhere"));
}

}  // namespace
}  // namespace qv
