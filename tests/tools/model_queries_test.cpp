// The model's queries stay apart from its commands, read from the sources:
// the battle AI's searches, scoring, target selection and decision, and the
// combat solver and its figures, include no header of src/engine/actions/.
// What they do to the game (test moves, the controller's steps, the guard
// gauges) lives in files of its own. The scanner is checked on snippets
// first, so a scan that finds nothing has been shown able to find something.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "harness/test_support.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// The lines (1-based) that include a header of the action folder; a line
// comment does not count.
std::vector<int> action_includes(const std::string& text) {
  static const std::regex include(R"(^\s*#\s*include\s*[<"]engine/actions/)");
  std::vector<int> lines;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number)
    if (std::regex_search(line, include)) lines.push_back(number);
  return lines;
}

// The query files, from src/engine.
const std::vector<std::string> kQueries{
    "ai/ai_controller.h",      "ai/ai_decision.cpp",     "ai/ai_targets.h",      "ai/ai_targets.cpp",
    "ai/combat_estimate.h",    "ai/combat_estimate.cpp", "ai/primary_ai.h",      "ai/primary_ai.cpp",
    "ai/secondary_ai.h",       "ai/secondary_ai.cpp",    "ai/test_moves.h",      "combat/solver.h",
    "combat/solver.cpp",       "combat/solver_states.h", "combat/solver_states.cpp", "combat/combat_figures.h",
    "combat/combat_figures.cpp", "combat/guard_gauges.h",
};

TEST(ModelQueries, TheScannerFindsActionIncludes) {
  struct Case {
    const char* code;
    std::vector<int> lines;
  };
  const std::vector<Case> cases{
      {"#include \"engine/actions/action_runner.h\"", {1}},
      {"#include <vector>\n  #  include <engine/actions/markers.h>", {2}},
      {"// #include \"engine/actions/markers.h\"\n#include \"engine/ai/test_moves.h\"", {}},
      {"#include \"engine/rules/actions_table.h\"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(action_includes(c.code), c.lines);
  }
}

TEST(ModelQueries, QueriesIncludeNoActionHeader) {
  const fs::path engine = source_dir() / "src" / "engine";
  std::vector<std::string> found;
  for (const std::string& name : kQueries) {
    const fs::path file = engine / name;
    ASSERT_TRUE(fs::exists(file)) << name << " is gone: name its successor here";
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (int line : action_includes(text)) found.push_back(name + ":" + std::to_string(line));
  }
  EXPECT_TRUE(found.empty()) << "actions included by queries at:\n" << testing::PrintToString(found);
}

}  // namespace
}  // namespace qv::test
