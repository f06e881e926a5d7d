#include "data/serialization/project_prefetch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/project_fixture.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/disk_loader.h"
#include "harness/log_capture.h"
#include "utilities/json_reader.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::write_file;

TEST(ProjectPrefetch, HandsOutEachParsedFileOnceAndLeavesTheRestToTheLoading) {
  test::ScratchDir scratch;
  const fs::path project = scratch / "p.qvproj";
  struct Case {
    std::string file;  // below the project folder
    std::string content;
    bool handed_out;
  };
  const std::vector<Case> cases = {
      {"game_data/units.json", R"([{"nid": "Ada", "level": 3}])", true},
      {"game_data/levels/one.json", R"([{"nid": "L1"}])", true},
      {"resources/portraits/portraits.json", R"([{"nid": "Ada", "speaking": [1, 2]}])", true},
      {"resources/tilemaps/tilemap_data/map.json", R"([{"nid": "m", "size": [15, 10]}])", true},
      {"resources/tilemaps/tilemap_data/deeper/far.json", "[]", false},
      {"metadata.json", R"({"serialization_version": 0})", false},
      {"other/stray.json", "[]", false},
      {"game_data/items.json", R"([{"nid": "Sword",)", false},
      {"game_data/huge.json", "[12345678901234567890]", false},
      {"game_data/notes.txt", "[]", false},
  };
  for (const Case& c : cases) write_file(project / c.file, c.content);
  // Entries that are no regular files are passed over; a pipe would block.
  fs::create_directories(project / "game_data" / "folder.json");
  ASSERT_EQ(mkfifo((project / "resources" / "sfx.json").c_str(), 0600), 0);

  ProjectPrefetch prefetch(project);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::optional<Value> value = prefetch.take(project / c.file);
    ASSERT_EQ(value.has_value(), c.handed_out);
    if (!c.handed_out) continue;
    EXPECT_EQ(*value, load_json_value(project / c.file));
    EXPECT_FALSE(prefetch.take(project / c.file).has_value()) << "handed out once";
  }
  for (const char* odd : {"game_data/folder.json", "resources/sfx.json"})
    EXPECT_FALSE(prefetch.take(project / odd).has_value()) << odd;
  // The loaders join their paths in their own way.
  write_file(project / "game_data" / "lore.json", "[]");
  ProjectPrefetch again(project);
  EXPECT_TRUE(again.take(project / "game_data" / "." / "levels" / ".." / "lore.json").has_value());
}

TEST(ProjectPrefetch, ParsesFilesInLoadingOrderWhileTheyFitItsBudget) {
  test::ScratchDir scratch;
  const fs::path project = scratch / "p.qvproj";
  // An empty list of exactly `bytes` bytes.
  auto list_of = [](std::size_t bytes) { return "[" + std::string(bytes - 2, ' ') + "]"; };
  struct Case {
    std::string file;
    std::size_t bytes;
    bool handed_out;
  };
  // The resources are loaded first, so their file is parsed first; of the
  // 10 bytes left, the levels do not fit and the units do.
  const std::vector<Case> cases = {
      {"resources/portraits/portraits.json", 30, true},
      {"game_data/levels.json", 20, false},
      {"game_data/units.json", 9, true},
  };
  for (const Case& c : cases) write_file(project / c.file, list_of(c.bytes));
  ProjectPrefetch prefetch(project, 40);
  for (const Case& c : cases) EXPECT_EQ(prefetch.take(project / c.file).has_value(), c.handed_out) << c.file;
}

TEST(ProjectPrefetch, AMissingOrPlainFileProjectGivesNothing) {
  test::ScratchDir scratch;
  write_file(scratch / "plain.qvproj", "not a folder");
  for (const char* name : {"missing.qvproj", "plain.qvproj"}) {
    ProjectPrefetch prefetch(scratch / name);
    EXPECT_FALSE(prefetch.take(scratch / name / "game_data" / "units.json").has_value()) << name;
  }
  // Dropped without being asked: the worker is waited for.
  ProjectPrefetch unused(test::fixture_path("minimal.qvproj"));
}

// Both trees of a project, or the error that stopped them, and what was
// logged, read with and without the files parsed ahead.
struct Reading {
  Value resources;
  Value database;
  std::string error;
  std::vector<std::string> log;
};

Reading read_project(const fs::path& project) {
  Reading reading;
  test::LogCapture capture;
  try {
    reading.resources = load_resources(project / "resources", 0);
    reading.database = load_database(project / "game_data", 0);
  } catch (const std::exception& error) {
    reading.error = error.what();
  }
  for (const auto& line : capture.lines()) reading.log.push_back(line.message);
  return reading;
}

TEST(ProjectPrefetch, LoadingWithFilesParsedAheadGivesTheSameTreesErrorsAndWarnings) {
  struct Case {
    std::string name;
    std::function<void(const fs::path& project)> damage;
    std::string error;  // a part of the expected error, empty when the project loads
  };
  const std::vector<Case> cases = {
      {"intact", [](const fs::path&) {}, ""},
      {"a database file that is no JSON",
       [](const fs::path& p) { write_file(p / "game_data" / "items.json", R"([{"nid": "Sword",)"); },
       "game_data/items.json"},
      {"a chunk folder beside its file, one chunk no JSON",
       [](const fs::path& p) {
         write_file(p / "game_data" / "units" / "a.json", R"([{"nid": "Ada"}])");
         write_file(p / "game_data" / "units" / "b.json", "[{]");
       },
       "game_data/units/b.json"},
      {"a chunk holding no list",
       [](const fs::path& p) { write_file(p / "game_data" / "levels" / "a.json", R"({"nid": "L1"})"); },
       "game_data/levels/a.json: a chunk file must hold a JSON array"},
      {"a resource manifest that is no JSON",
       [](const fs::path& p) { write_file(p / "resources" / "portraits" / "portraits.json", "[1, 2"); },
       "resources/portraits/portraits.json"},
      {"a manifest replaced by a pipe",
       [](const fs::path& p) {
         const fs::path manifest = p / "resources" / "sfx" / "sfx.json";
         fs::remove(manifest);
         mkfifo(manifest.c_str(), 0600);
       },
       "resources/sfx/sfx.json"},
      {"a number too large",
       [](const fs::path& p) { write_file(p / "game_data" / "lore.json", "[12345678901234567890]"); },
       "game_data/lore.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchDir scratch;
    const fs::path project = test::copy_fixture(scratch, "minimal.qvproj");
    c.damage(project);

    resource_seams().project_prefetch.reset();
    const Reading plain = read_project(project);
    const auto prefetch = std::make_shared<ProjectPrefetch>(project);
    resource_seams().project_prefetch = prefetch;
    const Reading ahead = read_project(project);
    resource_seams().project_prefetch.reset();

    if (c.error.empty()) {
      EXPECT_EQ(plain.error, "");
    } else {
      EXPECT_NE(plain.error.find(c.error), std::string::npos) << plain.error;
    }
    EXPECT_EQ(ahead.error, plain.error);
    EXPECT_EQ(ahead.log, plain.log);
    EXPECT_EQ(ahead.resources, plain.resources);
    EXPECT_EQ(ahead.database, plain.database);
    if (c.error.empty()) {
      EXPECT_FALSE(prefetch->take(project / "game_data" / "units.json").has_value())
          << "the loading took the parsed file";
    }
  }
}

// A project's catalogs after its resources load, what the load logged (but
// its timing line) and the error that stopped it.
struct LoadedCatalogs {
  Value catalogs;
  std::vector<std::string> log;
  std::string error;
};

LoadedCatalogs load_catalogs(const fs::path& project) {
  LoadedCatalogs loaded;
  Resources resources;
  {
    test::LogCapture capture;
    try {
      resources.load(project, 0);
    } catch (const std::exception& error) {
      loaded.error = error.what();
    }
    for (const auto& line : capture.lines())
      if (!line.message.starts_with("Total Time Taken"))
        loaded.log.push_back(std::string(log_level_name(line.level)) + " " + line.message);
  }
  std::vector<std::string> kinds;
  resources.for_each_catalog([&](std::string_view kind, const auto&) { kinds.emplace_back(kind); });
  loaded.catalogs = resources.save_as_data(kinds);
  return loaded;
}

// Catalogs restored on the worker are the ones the load restores itself,
// with the same lines logged at the load and the same errors; a restoring
// that fails leaves the load to fail in its own way.
TEST(ProjectPrefetch, CatalogsRestoredAheadAreTheLoadsOwnWithItsWarningsAndErrors) {
  const std::string hero = R"({"nid": "Hero", "blinking_offset": [0, 0], "smiling_offset": [0, 0]})";
  struct Case {
    std::string name;
    std::string portraits;  // the portraits manifest
    bool loads;
    bool complains;  // logs a warning or an error
  };
  const std::vector<Case> cases = {
      {"intact", "", true, false},
      {"a repeated nid", "[" + hero + ", " + hero + "]", true, true},
      {"a file leaving its folder", R"([{"nid": "../../Hero"}])", true, true},
      {"a row that cannot be rebuilt", R"([{"nid": "Hero", "blinking_offset": "wide"}])", false, false},
      {"a manifest that is no JSON", "[{", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchDir scratch;
    const fs::path project = test::copy_fixture(scratch, "minimal.qvproj");
    if (!c.portraits.empty()) write_file(project / "resources" / "portraits" / "portraits.json", c.portraits);

    resource_seams().project_prefetch.reset();
    const LoadedCatalogs plain = load_catalogs(project);
    const auto prefetch = std::make_shared<ProjectPrefetch>(project, ProjectPrefetch::DEFAULT_BYTES, true);
    resource_seams().project_prefetch = prefetch;
    const LoadedCatalogs ahead = load_catalogs(project);
    resource_seams().project_prefetch.reset();

    EXPECT_EQ(ahead.error, plain.error);
    EXPECT_EQ(ahead.log, plain.log);
    EXPECT_EQ(ahead.catalogs, plain.catalogs);
    EXPECT_EQ(plain.error.empty(), c.loads) << plain.error;
    // Restoring ahead succeeds where the load does (see below), and the load took them.
    if (c.loads) EXPECT_FALSE(prefetch->take_catalogs(project / "resources", 0).has_value());
    EXPECT_EQ(std::ranges::any_of(plain.log, [](const std::string& line) { return !line.starts_with("INFO"); }),
              c.complains);
  }

  // Handed out once, and only for the folder and version they were restored from.
  test::ScratchDir scratch;
  const fs::path project = test::copy_fixture(scratch, "minimal.qvproj");
  ProjectPrefetch prefetch(project, ProjectPrefetch::DEFAULT_BYTES, true);
  EXPECT_FALSE(prefetch.take_catalogs(project / "resources", 1).has_value());
  EXPECT_FALSE(prefetch.take_catalogs(project / "game_data", 0).has_value());
  EXPECT_TRUE(prefetch.take_catalogs(project / "game_data" / ".." / "resources", 0).has_value());
  EXPECT_FALSE(prefetch.take_catalogs(project / "resources", 0).has_value());
}

}  // namespace
}  // namespace qv
