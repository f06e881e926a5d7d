// How presentation code reaches the game, read from the sources: screens,
// menus and the HUD never call the global game() (they use the context
// they are given), and no file of src/engine casts a controller back to a
// concrete class with dynamic_cast (the level view hands out the concrete
// pieces). The scanners are checked on small snippets first, so a scan
// that finds nothing has been shown able to find something.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness/test_support.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The code without comments, string and character literals (each replaced
// by a space), so a mention in prose or in a message does not count.
std::string code_only(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "//") == 0) {
      while (i < text.size() && text[i] != '\n') ++i;
      out += ' ';
    } else if (text.compare(i, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
      out += ' ';
    } else if (text[i] == '"' || text[i] == '\'') {
      const char quote = text[i++];
      while (i < text.size() && text[i] != quote) i += text[i] == '\\' ? 2 : 1;
      ++i;
      out += ' ';
    } else {
      out += text[i++];
    }
  }
  return out;
}

// The lines (1-based) that call the free function game(): a bare or
// qv::-qualified call, not a member of that name.
std::vector<int> global_game_calls(const std::string& text) {
  static const std::regex call(R"((^|[^\w.>:]|qv::)game\s*\(\s*\))");
  std::vector<int> lines;
  std::istringstream in(code_only(text));
  std::string line;
  for (int number = 1; std::getline(in, line); ++number)
    if (std::regex_search(line, call)) lines.push_back(number);
  return lines;
}

// The class names every dynamic_cast of the code casts to.
std::vector<std::string> dynamic_cast_targets(const std::string& text) {
  static const std::regex cast(R"(dynamic_cast\s*<\s*(?:const\s+)?([\w:]+))");
  std::vector<std::string> targets;
  const std::string code = code_only(text);
  for (std::sregex_iterator it(code.begin(), code.end(), cast), end; it != end; ++it) {
    std::string name = (*it)[1];
    if (const std::size_t colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    targets.push_back(name);
  }
  return targets;
}

std::vector<fs::path> sources_below(const fs::path& folder) {
  std::vector<fs::path> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".def")) files.push_back(entry.path());
  }
  return files;
}

// The controller classes: every class the controller factory makes (its
// forward declarations), and every class of src/engine that derives from
// one of them, however deep.
std::set<std::string> controller_classes(const fs::path& engine) {
  std::set<std::string> classes;
  static const std::regex declared(R"(^class (\w+);)");
  std::istringstream factory(read_file(engine / "game" / "controller_factory.h"));
  std::string line;
  while (std::getline(factory, line)) {
    std::smatch m;
    if (std::regex_search(line, m, declared)) classes.insert(m[1]);
  }
  // `class Name [final] : public A, public B {`
  static const std::regex derived(R"(class\s+(\w+)\s*(?:final\s*)?:\s*([^{;]+)\{)");
  static const std::regex base(R"((?:public|protected|private)\s+([\w:]+))");
  std::vector<std::pair<std::string, std::vector<std::string>>> family;
  for (const fs::path& file : sources_below(engine)) {
    const std::string code = code_only(read_file(file));
    for (std::sregex_iterator it(code.begin(), code.end(), derived), end; it != end; ++it) {
      std::vector<std::string> bases;
      const std::string list = (*it)[2];
      for (std::sregex_iterator b(list.begin(), list.end(), base), bend; b != bend; ++b) {
        std::string name = (*b)[1];
        if (const std::size_t colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
        bases.push_back(name);
      }
      family.emplace_back((*it)[1], bases);
    }
  }
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [name, bases] : family)
      for (const std::string& b : bases)
        if (classes.count(b) && classes.insert(name).second) grew = true;
  }
  return classes;
}

TEST(PresentationReach, TheScannersFindWhatTheyLookFor) {
  struct GameCase {
    const char* code;
    std::vector<int> lines;
  };
  const std::vector<GameCase> calls{
      {"GameState& g = game();", {1}},
      {"int x = 0;\nqv::game().turncount = 1;", {2}},
      {"if (!game().cursor) return;", {1}},
      {"context.game_state().turncount; view.game(); ptr->game();", {}},
      {"// game() in a comment\nconst char* text = \"game()\";", {}},
      {"/* game()\n */ int level_game();", {}},
  };
  for (const GameCase& c : calls) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(global_game_calls(c.code), c.lines);
  }
  EXPECT_EQ(dynamic_cast_targets("auto* c = dynamic_cast<LevelCursor*>(g.cursor);\n"
                                 "const auto* b = dynamic_cast<const qv::BoundaryInterface*>(p);\n"
                                 "// dynamic_cast<Camera*>(x)"),
            (std::vector<std::string>{"LevelCursor", "BoundaryInterface"}));
}

TEST(PresentationReach, ControllerClassesIncludeTheConcretePieces) {
  const std::set<std::string> classes = controller_classes(source_dir() / "src" / "engine");
  for (const char* name : {"MapCursor", "MapCamera", "ThreatBoundary", "UIView", "PhaseController", "LevelCursor",
                           "Camera", "HighlightController", "BoundaryInterface", "MapView", "KestraneUIView"})
    EXPECT_TRUE(classes.count(name)) << name;
  EXPECT_FALSE(classes.count("LockTurnwheel"));
  EXPECT_FALSE(classes.count("MapUnitSprite"));
}

TEST(PresentationReach, ScreensMenusAndTheHudNeverCallTheGlobalGame) {
  const fs::path engine = source_dir() / "src" / "engine";
  std::vector<std::string> found;
  for (const char* folder : {"screens", "menus", "hud"})
    for (const fs::path& file : sources_below(engine / folder))
      for (int line : global_game_calls(read_file(file)))
        found.push_back(fs::relative(file, source_dir()).string() + ":" + std::to_string(line));
  EXPECT_TRUE(found.empty()) << "game() called at:\n" << testing::PrintToString(found);
}

TEST(PresentationReach, NoControllerIsCastToItsConcreteClass) {
  const fs::path engine = source_dir() / "src" / "engine";
  const std::set<std::string> controllers = controller_classes(engine);
  std::vector<std::string> found;
  for (const fs::path& file : sources_below(engine))
    for (const std::string& target : dynamic_cast_targets(read_file(file)))
      if (controllers.count(target)) found.push_back(fs::relative(file, source_dir()).string() + ": " + target);
  EXPECT_TRUE(found.empty()) << "controllers cast at:\n" << testing::PrintToString(found);
}

}  // namespace
}  // namespace qv::test
