// change_team_palette and dump_vars on the demo's Prologue: the one colour
// changed and taken back, refused names, and the dump's file, its text and
// its opener.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/actions/action_log.h"
#include "engine/objects/team_object.h"
#include "events/commands/unit_command_fixture.h"
#include "events/commands/vars_dump.h"
#include "harness/log_capture.h"
#include "harness/test_support.h"
#include "utilities/utility_seams.h"

namespace qv::test {
namespace {

using PaletteDumpTest = UnitCommandTest;

// The double dereference goes from the found entry to the pointer it holds and on to the team,
// with no check on the way, so pass only nids of teams that are loaded.
const TeamObject& team(GameState& g, const std::string& nid) { return **g.teams.find(nid); }

TEST_F(PaletteDumpTest, ChangeTeamPaletteChangesWhatIsGivenAndTheActionTakesItBack) {
  // These are copies, because enemy refers to the live team: comparing the team with itself after
  // the command would pass whatever had changed.
  struct Palettes {
    std::optional<std::string> map_sprite_palette;
    std::optional<std::string> combat_variant_palette;
    std::string combat_color;
  };
  const TeamObject& enemy = team(g, "enemy");
  const Palettes before{enemy.map_sprite_palette, enemy.combat_variant_palette, enemy.combat_color};
  // If the demo's enemy team were blue from the start, the checks below would pass without the
  // command doing anything.
  ASSERT_NE(before.combat_color, "blue");
  // The two empty fields are the palettes. An empty field means "leave as it is", so the colour
  // alone may differ afterwards.
  run("change_team_palette;enemy;;;blue");
  EXPECT_EQ(team(g, "enemy").combat_color, "blue");
  EXPECT_EQ(team(g, "enemy").map_sprite_palette, before.map_sprite_palette);
  EXPECT_EQ(team(g, "enemy").combat_variant_palette, before.combat_variant_palette);
  g.action_log().actions.back()->reverse(game());
  EXPECT_EQ(team(g, "enemy").combat_color, before.combat_color);

  LogCapture log;
  run("change_team_palette;nobody");
  EXPECT_TRUE(log.contains("change_team_palette: nobody is not a valid team nid"));
  // The colour green is given as well, but one bad palette refuses the whole line: the colour
  // checked below must not have moved.
  run("change_team_palette;enemy;no_such_palette;;green");
  EXPECT_TRUE(log.contains("change_team_palette: no_such_palette is not a valid combat palette nid"));
  EXPECT_EQ(team(g, "enemy").combat_color, before.combat_color);
}

TEST(VarsDump, WritesEachKindOfValueOnOneLine) {
  struct Case {
    Value value;
    std::string written;
  };
  // Sets and tuples both come out as arrays, and 1.0 keeps its decimal so that it stays apart from
  // 1. Text outside ASCII is escaped, with a character beyond 16 bits split into a surrogate pair.
  // Infinity is written as a bare word, which strict JSON does not have. Keys that are not strings
  // turn into them: 1 becomes "1" and true becomes "true".
  const Case cases[] = {
      {Value::set({Value("a"), Value("b"), Value("c")}), R"(["a", "b", "c"])"},
      {Value::tuple({Value(1), Value(2)}), "[1, 2]"},
      {Value::list({Value(1.0), Value(true), Value()}), "[1.0, true, null]"},
      {Value("é \"q\"\n"), R"("\u00e9 \"q\"\n")"},
      {Value("\xF0\x9F\x98\x80"), R"("\ud83d\ude00")"},
      {Value(std::numeric_limits<double>::infinity()), "Infinity"},
      {Value::dict({{Value(1), Value("x")}, {Value(true), Value::dict()}}), R"({"1": "x", "true": {}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    PrimitiveCounter game_vars;
    game_vars.set("v", c.value);
    // Both sections are written even when one holds nothing, so the expected text is the case's
    // own text inside a fixed frame.
    EXPECT_EQ(dump_vars_json(PrimitiveCounter(), game_vars), R"({"level_vars": {}, "game_vars": {"v": )" + c.written + "}}");
  }
  EXPECT_EQ(dump_vars_json(PrimitiveCounter(), PrimitiveCounter()), R"({"level_vars": {}, "game_vars": {}})");
}

TEST(VarsDump, AValueJsonCannotCarryIsNullNamedByItsPathAndABadKeyFailsTheDump) {
  PrimitiveCounter level_vars;
  // An enumeration member is plain data to the store but not to JSON.
  const Value member = Value::enum_member("Orientation", "HORIZONTAL");
  // The member sits at index 1, counted from zero, which is the index the logged path has to show.
  level_vars.set("party", Value::list({Value(1), member}));
  PrimitiveCounter game_vars;
  game_vars.set("hero", member);
  LogCapture log;
  EXPECT_EQ(dump_vars_json(level_vars, game_vars),
            R"({"level_vars": {"party": [1, null]}, "game_vars": {"hero": null}})");
  EXPECT_TRUE(log.contains("level_vars.party[1]"));
  EXPECT_TRUE(log.contains("game_vars.hero"));

  // An unwritable value can be replaced by null, but a tuple used as a key has no such
  // replacement, so the dump throws.
  game_vars.set("odd", Value::dict({{Value::tuple({Value(1), Value(2)}), Value(1)}}));
  EXPECT_THROW(dump_vars_json(level_vars, game_vars), std::runtime_error);
}

TEST_F(PaletteDumpTest, DumpVarsWritesTheFileInTheLogFolderAndHandsItToTheOpener) {
  ScratchDir dir;
  const char* old = std::getenv("XDG_CACHE_HOME");
  // The text is copied before setenv runs, because the pointer from getenv may no longer be valid
  // once the environment changes.
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  setenv("XDG_CACHE_HOME", (dir / "cache").string().c_str(), 1);
  std::vector<std::filesystem::path> opened;
  // Standing in for the real opener, this notes the path and reports success. It holds opened by
  // reference, so it has to be replaced before the test returns.
  utility_seams().file_opener = [&](const std::filesystem::path& path) {
    opened.push_back(path);
    return true;
  };
  g.game_vars.set("squad", Value("Zoé"));
  run("dump_vars");
  const std::filesystem::path file = dir / "cache/Quorvane/log/_vars.json";
  EXPECT_EQ(opened, std::vector<std::filesystem::path>{file});
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(R"("squad": "Zo\u00e9")"), std::string::npos) << text.str();
  // The file is a single line without even a newline at its end.
  EXPECT_EQ(text.str().find('\n'), std::string::npos);

  // A failing opener is one error, and the event goes on.
  utility_seams().file_opener = [](const std::filesystem::path&) { return false; };
  LogCapture log;
  run("dump_vars");
  EXPECT_TRUE(log.contains("dump_vars: Could not dump vars"));
  // The seams and the environment outlive this test, so both are put back. The checks above are
  // EXPECTs, so a failed one still gets here.
  utility_seams().file_opener = nullptr;
  // A variable that was unset is removed again, since an empty one is not the same as none.
  if (saved) setenv("XDG_CACHE_HOME", saved->c_str(), 1);
  else unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace qv::test
