// How presentation code reaches the game, read from the sources: screens,
// menus and the HUD never call the global game() (they use the context
// they are given), screens, menus, the HUD, events and the overworld never
// call a free service accessor (db(), sprites(), get_sound_thread(),
// resources(), get_input_manager(), settings(): they take the services from
// their context or from the screen that built them), and no file of
// src/engine casts a controller back to a concrete class with dynamic_cast
// (the level view hands out the concrete pieces); the actions read no
// global game() outside the files still listed. The scanners are checked
// on small snippets first, so a scan that finds nothing has been shown
// able to find something.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "harness/test_support.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether the quote at `i` separates the digits of a number (1'000'000):
// the word it ends begins with a digit and a digit or letter follows.
bool digit_separator_at(const std::string& text, std::size_t i) {
  const auto word_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '\'' || c == '.'; };
  if (i == 0 || i + 1 >= text.size() || !std::isalnum(static_cast<unsigned char>(text[i + 1]))) return false;
  std::size_t start = i;
  while (start > 0 && word_char(text[start - 1])) --start;
  return start < i && std::isdigit(static_cast<unsigned char>(text[start]));
}

// The code without comments, string and character literals (each replaced
// by a space), so a mention in prose or in a message does not count.
std::string code_only(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\'' && digit_separator_at(text, i)) {
      out += text[i++];
    } else if (text.compare(i, 2, "//") == 0) {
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

// Whether the code before an accessor's name makes it something else than
// a call of the free function: a member (`x.db()`, `p->db()`), another
// class's or namespace's (`Foo::db()`, not `qv::db()`), or a declaration
// (`Database& db()`, `Database db()`).
bool not_a_free_call(const std::string& before) {
  static const std::regex member(R"((\.|->)\s*$)");
  static const std::regex qualified(R"((^|\W)(\w+)\s*::\s*$)");
  static const std::regex declared_ref(R"([\w>]\s*[&*]\s*$)");
  static const std::regex declared(R"((^|\W)(\w+)\s+$)");
  static const std::set<std::string> keywords{"return", "else", "co_return", "throw", "case", "do"};
  std::smatch m;
  if (std::regex_search(before, member) || std::regex_search(before, declared_ref)) return true;
  if (std::regex_search(before, m, qualified)) return m[2] != "qv";
  if (std::regex_search(before, m, declared)) return !keywords.count(m[2]);
  return false;
}

// The lines (1-based) that call one of the free service accessors, bare or
// qv::-qualified.
std::vector<int> service_accessor_calls(const std::string& text) {
  static const std::regex call(R"(\b(db|sprites|get_sound_thread|resources|get_input_manager|settings)\s*\(\s*\))");
  std::vector<int> lines;
  std::istringstream in(code_only(text));
  std::string line;
  for (int number = 1; std::getline(in, line); ++number)
    for (std::sregex_iterator it(line.begin(), line.end(), call), end; it != end; ++it)
      if (!not_a_free_call(line.substr(0, static_cast<std::size_t>(it->position())))) {
        lines.push_back(number);
        break;
      }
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
  const std::vector<GameCase> accessors{
      {"const Klass* k = db().classes.get(nid);", {1}},
      {"int x = 0;\nSurface s = qv::sprites().get(\"bg\");", {2}},
      {"if (on) get_sound_thread().play_sfx(\"Select 1\");\nelse return db().constants.is_on(x) ? 1 : settings().get(y);", {1, 2}},
      {"  return flag ? 0 : qv::resources().fonts.size();", {1}},
      {"auto& p = resources().panoramas;\nget_input_manager().is_pressed(\"BACK\");\nsettings().get(x);", {1, 2, 3}},
      {"services.database().classes; ctx.services().sprites(); sound_->sprites(); a.settings();", {}},
      {"Settings& settings();\nDatabase& db();\nint my_db();\nSoundController* get_sound_thread();", {}},
      {"SpriteDict& SpriteDict::sprites() { return *this; }\nResources resources();", {}},
      {"// db() in a comment\nconst char* text = \"sprites()\";", {}},
      // Digit separators are no character literals: the call after them counts.
      {"constexpr long far = 1'000'000;\nauto* icon = resources().map_icons.get(x);\nchar c = u8'a'; db();", {2, 3}},
  };
  for (const GameCase& c : accessors) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(service_accessor_calls(c.code), c.lines);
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

// Screens, menus, the HUD, events and the overworld call no free service
// accessor. A layer's wiring (its wire_<layer> file) is start-up code and
// keeps them.
TEST(PresentationReach, PresentationCodeTakesItsServicesFromItsContext) {
  std::vector<std::string> found;
  for (const char* folder : {"src/engine/screens", "src/engine/menus", "src/engine/hud", "src/events", "src/engine/overworld"})
    for (const fs::path& file : sources_below(source_dir() / folder)) {
      if (file.stem().string().ends_with("_wiring")) continue;
      const std::string name = fs::relative(file, source_dir()).generic_string();
      for (int line : service_accessor_calls(read_file(file))) found.push_back(name + ":" + std::to_string(line));
    }
  EXPECT_TRUE(found.empty()) << "free service accessor called at:\n" << testing::PrintToString(found);
}

// Actions are given the game: their operations, their constructors (which
// snapshot what they will change) and the codec (through its LookupScope).
// No action file calls the global game().
TEST(PresentationReach, ActionsReachTheGameTheyAreGiven) {
  std::vector<std::string> found;
  for (const fs::path& file : sources_below(source_dir() / "src" / "engine" / "actions")) {
    const std::string name = fs::relative(file, source_dir()).generic_string();
    for (int line : global_game_calls(read_file(file))) found.push_back(name + ":" + std::to_string(line));
  }
  EXPECT_TRUE(found.empty()) << "game() called in an action at:\n" << testing::PrintToString(found);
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
