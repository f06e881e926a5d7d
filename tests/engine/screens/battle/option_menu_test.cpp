// The map's option menu as start-up wires it on the demo's Prologue: the
// rows it offers by mode, settings and game variables, a tenth row that
// scrolls, the End confirmation, and the suspend with its failure.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/core/input_manager.h"
#include "engine/core/settings.h"
#include "engine/menus/choice_menu.h"
#include "engine/platform/raw_event.h"
#include "engine/screens/battle/battle_saves.h"
#include "engine/screens/battle/option_menu_state.h"
#include "harness/battle_scenario.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using Rows = std::vector<std::string>;

// Checks the option menu from two sides. The rows are built straight from the game state, with no
// menu open; the other tests put "option_menu" on the stack and run frames, then read the
// resulting stacks. Settings are shared by the tests and live outside the game state, so each test
// sets those it depends on and the fixture puts them back afterwards.
class OptionMenuTest : public test::BattleScenario {
 protected:
  // Runs after a failed test too, so a debug, full screen or confirmation value cannot leak into
  // the next one. The base class tears down last.
  void TearDown() override {
    settings().set(setting::debug, 0);
    settings().set(setting::fullscreen, 0);
    settings().set(setting::confirm_end, 1);
    BattleScenario::TearDown();
  }
  // Builds the options afresh on each call, so the names reflect the game and settings at that
  // moment.
  Rows rows() {
    Rows names;
    for (const auto& option : OptionMenuState::build_options(g)) names.push_back(option.name);
    return names;
  }
  // The cast is unchecked: call it only while the option menu is the top state.
  const OptionMenuState& menu_state() { return static_cast<const OptionMenuState&>(*g.state().current_state()); }
};

TEST_F(OptionMenuTest, TheRowsFollowTheModeTheSettingsAndTheGameVariables) {
  struct Case {
    std::string what;
    std::function<void(GameState&)> arrange;
    Rows expected;
  };
  const std::vector<Case> cases{
      {"normal mode, no debug", [](GameState&) {}, {"Unit", "Objective", "Options", "Save", "End"}},
      {"permadeath, full screen",
       [](GameState& g) {
         // Inside the lambda a failed ASSERT leaves just the lambda; the comparison of rows still
         // runs.
         ASSERT_TRUE(g.current_mode);
         g.current_mode->permadeath = true;
         settings().set(setting::fullscreen, 1);
       },
       {"Unit", "Objective", "Options", "Suspend", "Quit Game", "End"}},
      {"everything",
       [](GameState& g) {
         settings().set(setting::debug, 1);
         settings().set(setting::fullscreen, 1);
         g.game_vars.set("_turnwheel", Value(true));
         Lore guide;
         guide.nid = "Guide";
         guide.category = "Guide";
         db().lore.append(guide);
         g.unlocked_lore.push_back("Guide");
         // Entry 0 of each of these four lists belongs to the same custom row, "Recruit", which is
         // expected between "Guide" and "Options".
         g.game_vars.set("_custom_additional_options", Value::list({Value("Recruit")}));
         g.game_vars.set("_custom_options_disabled", Value::list({Value(false)}));
         g.game_vars.set("_custom_info_desc", Value::list({Value("Recruit_desc")}));
         g.game_vars.set("_custom_options_events", Value::list({Value("")}));
       },
       {"Debug", "Unit", "Turnwheel", "Objective", "Guide", "Recruit", "Options", "Save", "Quit Game", "End"}},
      {"free roam",
       [](GameState& g) {
         // The turnwheel is on here as well, yet free roam shows neither "Turnwheel" nor "End".
         g.game_vars.set("_turnwheel", Value(true));
         g.roam_info.roam = true;
       },
       {"Unit", "Objective", "Options", "Save"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The "everything" case switches both settings on; without this reset "free roam" would start
    // with them.
    settings().set(setting::debug, 0);
    settings().set(setting::fullscreen, 0);
    // Comes before arrange, which writes into the game set up here.
    prologue({"free"});
    c.arrange(g);
    EXPECT_EQ(rows(), c.expected);
  }
  // The last case's ten rows: nine show, the menu scrolls.
  prologue({"free"});
  // Index 2 is the "everything" case, the one with ten rows. A case inserted ahead of it would
  // shift the index.
  cases[2].arrange(g);
  g.state().change("option_menu");
  frame();
  frame();
  ASSERT_EQ(g.state().current(), "option_menu");
  ASSERT_NE(menu_state().menu(), nullptr);
  EXPECT_EQ(menu_state().menu()->num_options(), 10);
  EXPECT_EQ(menu_state().menu()->limit, 9);
}

TEST_F(OptionMenuTest, TheDebugAccessSequenceOpensDebugWhateverTheSetting) {
  // With the setting off there is no "Debug" row to choose, so only the key sequence can open the
  // screen.
  settings().set(setting::debug, 0);
  prologue({"free", "option_menu"});
  frame();
  ASSERT_EQ(g.state().current(), "option_menu");
  // A key goes down for one frame and comes up on the next: the menu's
  // scroll reads the input manager's held keys, not the frame's button.
  InputManager& input = get_input_manager();
  // Each tap costs two frames. A direction other than the three named ones falls through to RIGHT.
  const auto tap = [&](std::string_view direction) {
    const SDL_Keycode key = direction == "UP"     ? SDLK_UP
                            : direction == "DOWN" ? SDLK_DOWN
                            : direction == "LEFT" ? SDLK_LEFT
                                                  : SDLK_RIGHT;
    input.process_input({engine::RawEvent::key_down(key)});
    frame();
    input.process_input({engine::RawEvent::key_up(key)});
    frame();
  };
  const auto& sequence = OptionMenuState::kDebugAccess;
  // All but the last, then a wrong one: the menu stays.
  for (std::size_t i = 0; i + 1 < sequence.size(); ++i) tap(sequence[i]);
  // Picks a key sure to differ from the last one: DOWN if the sequence ends in UP, otherwise UP.
  tap(sequence.back() == "UP" ? "DOWN" : "UP");
  EXPECT_EQ(g.state().state_names(), (Stack{"free", "option_menu"}));
  // The whole sequence: "debug" opens, though the setting is off.
  for (std::string_view direction : sequence) tap(direction);
  EXPECT_EQ(g.state().state_names(), (Stack{"free", "option_menu", "debug"}));
}

TEST_F(OptionMenuTest, SuspendSavesTheStackBelowTheMenuThenOnlyTheTitleRemains) {
  test::LogCapture log;
  prologue({"free", "option_menu"});
  frame();
  Stack saved;
  // The callback stands in for the writing of the save and notes the stack as it is at that
  // moment. It sees {"free"}, so the menu has already gone by then; answering true reports
  // success.
  suspend(g, [&](GameState& game) {
    saved = game.state().state_names();
    return true;
  });
  frame();
  EXPECT_EQ(saved, (Stack{"free"}));
  EXPECT_EQ(g.state().state_names(), (Stack{"title_start"}));
  EXPECT_TRUE(log.contains("Suspending game..."));
}

TEST_F(OptionMenuTest, ASuspendThatCannotBeWrittenLeavesThePlayerOnTheMap) {
  test::LogCapture log;
  prologue({"free", "option_menu"});
  frame();
  // Answering false reports a failed write. The menu is closed all the same, but the map stays
  // instead of giving way to the title.
  suspend(g, [](GameState&) { return false; });
  frame();
  EXPECT_EQ(g.state().state_names(), (Stack{"free"}));
  EXPECT_TRUE(log.contains("could not be written"));
}

TEST_F(OptionMenuTest, EndAsksFirstWhenTheSettingSaysSoThenEndsThePhase) {
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "confirmed" : "at once");
    settings().set(setting::confirm_end, confirm ? 1 : 0);
    prologue({"free", "option_menu"});
    frame();
    const auto& options = menu_state().options();
    // Finds the row by name, since its position shifts with the rows offered.
    const auto end = std::find_if(options.begin(), options.end(), [](const auto& o) { return o.name == "End"; });
    ASSERT_NE(end, options.end());
    // The menu's rows move with held directions; the current row is set
    // as the mouse or a held DOWN would.
    menu_state().menu()->move_to(static_cast<int>(end - options.begin()));
    frame("SELECT");
    // With the setting on, the first SELECT only opens the confirmation and a second one accepts
    // it; with it off, the first SELECT is enough.
    if (confirm) {
      EXPECT_EQ(g.state().current(), "option_child");
      frame("SELECT");  // "Yes"
    }
    ASSERT_FALSE(stacks.empty());
    // Searches the recorded stacks rather than the current one, because the phase change may
    // already have moved on by the time the frame ends.
    const auto ended = std::find(stacks.begin(), stacks.end(), Stack{"free", "turn_change", "status_endstep", "ai"});
    EXPECT_NE(ended, stacks.end()) << "the computer phase state plays first";
  }
}

}  // namespace
}  // namespace qv
