// Events reading `game` through the interpreter as start-up wires it: plain
// and code-flavoured scripts that branch on game and level variables, a
// stored event whose condition waits for a game variable, and a
// code-flavoured script using the background, image effect, dialog and text
// utility modules its header binds, and one moving the map's cursor and
// camera and reading the action log and the threat grids.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/database/event_prefab.h"
#include "engine/core/state_machine.h"
#include "engine/actions/action_log.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/platform/surface_ops.h"
#include "events/event.h"
#include "harness/log_capture.h"
#include "harness/wired_prologue.h"

namespace qv {
namespace {

class GameViewScriptsTest : public test::WiredPrologue {
 protected:
  void SetUp() override {
    WiredPrologue::SetUp();
    g.load_states({"free"});
  }
  // Runs the script on the game's stack, frame by frame, until the event
  // state is gone.
  void play(const std::string& script) {
    events()._add_event_from_script("Script", script, generic_trigger());
    run_events();
  }
  void run_events() {
    for (int i = 0; i < 120; ++i) {
      frame();
      const std::vector<std::string> names = g.state().state_names();
      if (std::find(names.begin(), names.end(), "event") == names.end()) return;
    }
    ADD_FAILURE() << "the event did not end";
  }
  void frame() {
    EventFixture::frame(16);
    StateMachine::UpdateResult result = g.state().update({}, surface);
    for (int i = 0; result.repeat && i < 50; ++i) result = g.state().update({}, surface);
  }

  Surface surface = engine::create_surface({240, 160});
};

TEST_F(GameViewScriptsTest, PlainAndCodeScriptsBranchOnTheVariables) {
  test::LogCapture log;
  play("level_var;x;1\nif;game.level_vars['x'] == 1\nlevel_var;seen;1\nend");
  EXPECT_EQ(g.level_vars.get("seen"), Value(1));
  EXPECT_FALSE(log.contains("Could not evaluate"));

  // A plain `for` over a variable's list goes through every entry.
  g.game_vars.set("names", Value::list({Value("a"), Value("b")}));
  play("for;n;game.game_vars['names']\ninc_level_var;count\nendf");
  EXPECT_EQ(g.level_vars.get("count"), Value(2));

  g.level_vars.clear();
  play("#pyev1\n$game_var \"Seen\" True\nif game.game_vars.get('Seen'):\n    $level_var \"seen\" 1");
  EXPECT_EQ(g.game_vars.get("Seen"), Value(true));
  EXPECT_EQ(g.level_vars.get("seen"), Value(1));
  EXPECT_FALSE(log.contains("has no attribute")) << log.lines().back().message;
}

TEST_F(GameViewScriptsTest, AStoredEventWaitingForAGameVariableFiresOnTheTurnItBecomesTrue) {
  EventPrefab reinforcements("Relief Column");
  reinforcements.trigger = "turn_change";
  reinforcements.level_nid = "0";
  reinforcements.condition = "game.game_vars['Ready']";
  reinforcements.set_source("level_var;arrived;game.turncount");
  db().events.append(std::move(reinforcements));

  g.turncount = 1;
  EXPECT_FALSE(events().trigger(EventTrigger{.nid = "turn_change"})) << "not ready on turn 1";
  // During turn 1 a script marks it ready; the next turn's change fires it.
  play("game_var;Ready;True");
  g.turncount = 2;
  ASSERT_TRUE(events().trigger(EventTrigger{.nid = "turn_change"}));
  run_events();
  EXPECT_EQ(g.level_vars.get("arrived"), Value(2));
}

TEST_F(GameViewScriptsTest, ACodeScriptUsesTheBackgroundImageDialogAndTextModules) {
  test::LogCapture log;
  play(
      "#pyev1\n"
      "surf = engine.create_surface((240, 160))\n"
      "bg = background.create_background('default_background', False)\n"
      "bg.fade_in(100)\n"
      "bg.draw(surf)\n"
      "faded = image_mods.make_translucent(surf, 0.5)\n"
      "text = dialog.process_dialog_shorthand('Hold|there')\n"
      "box = dialog.Dialog(text, speaker='Alden')\n"
      "box.update()\n"
      "name = str_utils.get_next_name('Sword', ['Sword'])\n"
      "$level_var \"done\" (type(bg).__name__, faded.get_size(), box.plain_text, box.state.value, name, "
      "str_utils.is_int(' 12 '))");
  EXPECT_EQ(g.level_vars.get("done"),
            Value::tuple({Value("PanoramaBackground"), Value::tuple({Value(240), Value(160)}), Value("Hold{w}{br}there"),
                          Value("transition_in"), Value("Sword_1"), Value(true)}))
      << g.level_vars.get("done").repr();
  EXPECT_FALSE(log.contains("not available")) << (log.lines().empty() ? "" : log.lines().back().message);
}

TEST_F(GameViewScriptsTest, ACodeScriptMovesTheCursorAndCameraAndReadsTheLogAndTheThreatGrids) {
  test::LogCapture log;
  const Point alden = *g.get_unit("Alden")->position;
  play(
      "#pyev1\n"
      "alden = game.get_unit('Alden')\n"
      "game.cursor.set_pos(alden.position)\n"
      "game.camera.force_center(0, 0)\n"
      "game.boundary.frozen = True\n"
      "game.dialog_log.append(('Alden', 'Hold there'))\n"
      "help_style = game.speak_styles.get('__default_help')\n"
      "$level_var \"seen\" (game.cursor.get_hover().nid, game.cursor.position == alden.position, "
      "game.camera.at_rest(), game.camera.get_x(), game.boundary.frozen, "
      "len(game.action_log.actions) == game.action_log.action_index + 1, "
      "game.dialog_log.entries[-1][0], help_style.speed, help_style.num_lines)");
  EXPECT_EQ(g.level_vars.get("seen"),
            Value::tuple({Value("Alden"), Value(true), Value(true), Value(0.0), Value(true), Value(true), Value("Alden"),
                          Value(0.5), Value(8)}))
      << g.level_vars.get("seen").repr();
  EXPECT_EQ(g.cursor->get_position(), alden);
  EXPECT_FALSE(log.contains("has no")) << (log.lines().empty() ? "" : log.lines().back().message);
}

}  // namespace
}  // namespace qv
