// Loads a few hundred damaged copies of a project, each damaged in one
// place by a fixed-seed random choice: truncated and retyped JSON, deep
// nesting, huge numbers, missing keys, odd nids, files replaced by folders,
// pipes or devices. Every load either succeeds or fails with a message
// naming a file of the project; none crashes or hangs.
//
// The project is the demo's data files (every JSON file of game_data and
// resources, no images or sounds), copied once; each round damages one
// path and puts it back afterwards.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/project_fixture.h"
#include "data/resources/resources.h"
#include "data/serialization/metadata.h"
#include "harness/log_capture.h"
#include "utilities/file_utils.h"
#include "utilities/json_reader.h"
#include "utilities/json_value.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t SEED = 15;
constexpr int ROUNDS = 300;

// The demo's JSON files (".orderkeys" included) copied into `target`.
void copy_data_files(const fs::path& source, const fs::path& target) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
    const fs::path relative = fs::relative(entry.path(), source);
    if (relative.string().find("custom_components") != std::string::npos) continue;
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || !(name.ends_with(".json") || name == ".orderkeys")) continue;
    fs::create_directories((target / relative).parent_path());
    fs::copy_file(entry.path(), target / relative);
  }
  // Kind folders that hold only images still have to exist.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source))
    if (entry.is_directory() && entry.path().string().find("custom_components") == std::string::npos)
      fs::create_directories(target / fs::relative(entry.path(), source));
}

class Damager {
 public:
  explicit Damager(std::uint32_t seed) : random_(seed) {}

  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random_() % n); }
  template <typename T>
  const T& pick(const std::vector<T>& from) {
    return from[below(from.size())];
  }

  // Every Value of the tree, in walk order.
  static void collect(Value& value, std::vector<Value*>& out) {
    out.push_back(&value);
    if (value.is_list())
      for (Value& item : value.items()) collect(item, out);
    else if (value.is_dict())
      for (auto& [key, item] : value.as_dict().entries) collect(item, out);
  }

  // Damages the text of a JSON file; gives the new text.
  std::string damage_text(const std::string& text) {
    switch (below(6)) {
      case 0: return text.substr(0, below(text.size()));  // truncated
      case 1: {                                           // one byte retyped
        static const std::string bytes = "{}[]\",:0-e \xff\x01";
        std::string out = text;
        if (!out.empty()) out[below(out.size())] = bytes[below(bytes.size())];
        return out;
      }
      case 2: return std::string(below(2) ? 50000 : 600, '[') + text;  // deep nesting
      case 3: {                                                        // a number made huge
        std::string out = text;
        const std::size_t at = out.find_first_of("0123456789", below(out.size()));
        if (at != std::string::npos) out.replace(at, 1, pick(std::vector<std::string>{"1e400", "99999999999999999999", "-9223372036854775809", "1.5"}));
        return out;
      }
      case 4: return pick(std::vector<std::string>{"null", "{}", "7", "\"text\"", "[null]", "[[]]", "[7]", ""});
      default: {
        std::string out = text;
        out.insert(below(out.size() + 1), pick(std::vector<std::string>{"{\"a\":", "]", "\\u", "/*", "\"nid\": 3,"}));
        return out;
      }
    }
  }

  // Damages the tree of a JSON file (a value retyped, a key removed, a nid
  // made odd, a record repeated); gives false when the tree has no place.
  bool damage_tree(Value& root) {
    std::vector<Value*> values;
    collect(root, values);
    Value& target = *values[below(values.size())];
    static const std::vector<Value> retypes = {Value(), Value(7), Value(-1), Value(1e300), Value("x"),
                                               Value(true), Value::list(), Value::dict(), Value(""),
                                               Value("../../escape"), Value(2000000)};
    switch (below(4)) {
      case 0: target = pick(retypes); return true;
      case 1:
        if (target.is_dict() && !target.as_dict().entries.empty()) {
          auto& entries = target.as_dict().entries;
          ValueDict kept;
          const std::size_t drop = below(entries.size());
          for (std::size_t i = 0; i < entries.size(); ++i)
            if (i != drop) kept.entries.emplace_back(entries[i].first, entries[i].second);
          target = Value(std::move(kept));
          return true;
        }
        return false;
      case 2:
        if (Value* nid = target.is_dict() ? target.find(Value("nid")) : nullptr) {
          *nid = pick(std::vector<Value>{Value(""), Value("a/b"), Value("..\\x"), Value(5), Value(std::string(300, 'n')),
                                         Value("\xc3\x28")});
          return true;
        }
        return false;
      default:
        if (target.is_list() && !target.items().empty()) {
          target.items().push_back(target.items()[below(target.items().size())]);
          return true;
        }
        return false;
    }
  }

 private:
  std::mt19937 random_;
};

// Replaces `path` by something that is no regular file; gives a name for it.
std::string replace_by_odd_entry(const fs::path& path, std::size_t kind) {
  fs::remove_all(path);
  switch (kind) {
    case 0: fs::create_directories(path); return "folder";
    case 1: mkfifo(path.c_str(), 0600); return "pipe";
    case 2: fs::create_symlink("/dev/zero", path); return "link to /dev/zero";
    default: return "missing";
  }
}

std::string load_project(const fs::path& project) {
  try {
    const Metadata metadata = read_project_metadata(project);
    resources().load(project, metadata.serialization_version);
    db().load(project, metadata.serialization_version);
  } catch (const std::exception& error) {
    return error.what();
  }
  return {};
}

TEST(DamagedProject, EveryLoadSucceedsOrNamesAFileOfTheProject) {
  test::ScratchDir scratch;
  const fs::path project = scratch / "demo.qvproj";
  copy_data_files(test::tests_dir().parent_path() / "demo.qvproj", project);
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(project))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 40u);
  ASSERT_EQ(load_project(project), "") << "the undamaged copy must load";

  Damager damager(SEED);
  int refused = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < ROUNDS; ++round) {
    const fs::path& file = damager.pick(files);
    const std::string original = read_whole_file(file);
    std::string damage;
    const std::size_t way = damager.below(10);
    if (way < 5) {
      damage = "text";
      write_file_atomically(file, damager.damage_text(original));
    } else if (way < 9) {
      damage = "tree";
      Value tree;
      try {
        tree = parse_json_value(original);
      } catch (const std::exception&) {
        continue;
      }
      if (!damager.damage_tree(tree)) continue;
      // A nid of bytes that are no UTF-8 cannot be written as JSON text.
      std::string damaged;
      try {
        damaged = dump_json(value_to_json(tree));
      } catch (const std::exception&) {
        continue;
      }
      write_file_atomically(file, damaged);
    } else {
      damage = replace_by_odd_entry(file, damager.below(4));
    }
    SCOPED_TRACE(testing::Message() << "round " << round << ": " << damage << " " << file.string());
    const test::LogCapture quiet;  // the warnings of damaged loads are not checked here
    const std::string error = load_project(project);
    if (!error.empty()) {
      ++refused;
      EXPECT_NE(error.find(project.string()), std::string::npos) << error;
    }
    fs::remove_all(file);
    write_file_atomically(file, original);
    reset_db();
    reset_resources();
  }
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
  // Most damage is refused; some (a retyped description, a repeated record)
  // loads with warnings.
  EXPECT_GT(refused, ROUNDS / 4);
  EXPECT_LT(seconds, 60);
}

}  // namespace
}  // namespace qv
