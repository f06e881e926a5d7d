// choice and unchoice over the demo's Prologue, through the game's stack:
// the record the command hands the screen, what the grid shows and stores,
// BACK, the directions a grid takes, live choice lists, and the events a
// pick starts.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_log.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/menus/components/grid_choice_menu.h"
#include "engine/screens/input/player_choice.h"
#include "engine/screens/input/player_choice_state.h"
#include "engine/screens/input/input_screen_fixture.h"
#include "harness/golden_image.h"
#include "harness/log_capture.h"
#include "harness/text_recorder.h"

namespace qv::test {
namespace {

using Names = std::vector<std::string>;
using ChoiceTest = InputScreenTest;

// Each option is "value|text": the part before the bar is stored, the part after it is drawn.
// Tests extend this line, with ";..." for more arguments of the same command or "\n..." for a
// command that runs once the choice is over.
constexpr const char* kRoute = "choice;route;Which road?;Ford|Take the ford,Bridge|Cross the bridge";

// One update is enough: the command fills the record, pauses its event and queues the screen's
// name in temp_state. No frame of the stack runs, so the record is read before the screen can
// touch it.
TEST_F(ChoiceTest, TheCommandHandsTheScreenItsRecordAndWaits) {
  struct Case {
    std::string extra;
    std::optional<std::pair<int, int>> size;
    std::optional<bool> arrows;
    std::optional<std::string> background;
  };
  // An empty optional for arrows means neither flag was given. The pairs of opposed flags pin
  // which one wins: arrows beats no_arrows, and no_bg beats a named BG.
  const Case cases[] = {
      {"", std::nullopt, std::nullopt, "menu_bg_base"},
      {";Dimensions=2,3", std::pair{3, 2}, std::nullopt, "menu_bg_base"},  // (rows, columns) kept as (columns, rows)
      {";arrows;no_arrows", std::nullopt, true, "menu_bg_base"},
      {";no_arrows", std::nullopt, false, "menu_bg_base"},
      {";BG=menu_bg_white;no_bg", std::nullopt, std::nullopt, std::nullopt},
      {";BG=menu_bg_white", std::nullopt, std::nullopt, "menu_bg_white"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    auto event = make(kRoute + c.extra);
    event->update();
    EXPECT_EQ(event->state, EventRunState::paused);
    EXPECT_EQ(g.state().temp_state().back(), "player_choice");
    const auto record = g.memory_objects().get<PlayerChoice>(PlayerChoice::memory_key);
    // Guards the dereferences below; a failure here ends the whole test, so the remaining cases
    // don't run.
    ASSERT_TRUE(record);
    EXPECT_EQ(record->nid, "route");
    EXPECT_EQ(record->header, "Which road?");
    // The options reach the screen unsplit, bar included.
    EXPECT_EQ(record->options, (Names{"Ford|Take the ford", "Bridge|Cross the bridge"}));
    EXPECT_EQ(record->size, c.size);
    EXPECT_EQ(record->arrows, c.arrows);
    EXPECT_EQ(record->background, c.background);
  }
}

// Follows one pick from drawing to undo. The second script line sets a level variable, so "after"
// in ran proves that the event resumed once the grid had closed.
TEST_F(ChoiceTest, TheGridShowsTheTextsAndStoresTheValueTheTurnwheelTakesBack) {
  TextRecorder texts;
  open(std::string(kRoute) + "\nlevel_var;after;1");
  EXPECT_TRUE(texts.find("Take the ford"));
  EXPECT_TRUE(texts.find("Cross the bridge"));
  // The stored value must not be drawn. The capital F matters, as the text on show has "ford" in
  // lower case.
  EXPECT_FALSE(texts.find("Ford"));

  // The hover follows the cursor every frame, with no pick made.
  press();
  EXPECT_EQ(var("route_choice_hover"), "Ford");
  press("DOWN");
  EXPECT_EQ(var("route_choice_hover"), "Bridge");
  // Hovering writes only route_choice_hover; the choice's own variable doesn't exist until SELECT.
  EXPECT_FALSE(has_var("route"));

  press("SELECT");
  EXPECT_EQ(var("route"), "Bridge");
  EXPECT_EQ(var("_last_choice"), "Bridge");
  // The pick is stored in the frame of the press, but closing the grid and resuming the event take
  // further frames.
  frames(3);
  EXPECT_NE(g.state().current(), "player_choice");
  EXPECT_EQ(ran, Names{"after"});

  // Both writes are recorded actions, undone newest first.
  int undone = 0;
  const auto& actions = g.action_log().actions;
  for (auto it = actions.rbegin(); it != actions.rend(); ++it)
    if ((*it)->class_name() == "SetGameVar") {
      (*it)->reverse(game());
      ++undone;
    }
  // Exactly two, for route and _last_choice. The hover was written on several frames too, so this
  // count also shows that those writes don't enter the log as SetGameVar.
  EXPECT_EQ(undone, 2);
  EXPECT_FALSE(has_var("route"));
  EXPECT_FALSE(has_var("_last_choice"));
}

// The seeded _last_choice lets the end of the test show that BACK leaves it alone, although BACK
// does write the literal "BACK" to route.
TEST_F(ChoiceTest, BackLeavesABackableChoiceAndIsRefusedByAPlainOne) {
  g.game_vars.set("_last_choice", Value("Earlier"));
  open(kRoute);
  press("BACK");
  EXPECT_EQ(g.state().current(), "player_choice");
  EXPECT_EQ(sound->played.back(), "Error");
  EXPECT_FALSE(has_var("route"));

  // The refused grid is still on top and has to be removed by hand. Otherwise the next open would
  // find player_choice already current, step no frames and test the old grid.
  g.state().back();
  frames(2);
  open(std::string(kRoute) + ";backable");
  press("BACK");
  frames(1);
  EXPECT_NE(g.state().current(), "player_choice");
  EXPECT_EQ(var("route"), "BACK");
  EXPECT_EQ(var("_last_choice"), "Earlier");
}

TEST_F(ChoiceTest, AOneRowGridIgnoresUpAndDownAndAOneColumnGridLeftAndRight) {
  struct Case {
    std::string orientation;
    Names presses;
    std::string hovered;
  };
  // Three options, A to C, start at A. DOWN, UP, DOWN is a net move of one, so a row that wrongly
  // obeyed them couldn't end on A by cancelling out. RIGHT twice goes from index 0 to 2, which is
  // C.
  const Case cases[] = {
      {"h", {"DOWN", "UP", "DOWN"}, "A"},
      {"h", {"RIGHT", "RIGHT"}, "C"},
      {"v", {"RIGHT", "LEFT", "RIGHT"}, "A"},
      {"v", {"DOWN", "DOWN"}, "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation + " " + c.presses.front());
    open("choice;pick;Pick;A,B,C;Orientation=" + c.orientation);
    for (const std::string& button : c.presses) press(button);
    EXPECT_EQ(var("pick_choice_hover"), c.hovered);
    // Each case needs its own grid, so this one is closed before the next open looks for
    // player_choice.
    g.state().back();
    frames(3);
  }
}

TEST_F(ChoiceTest, ThePointerOverACellMovesTheCursorWithoutASound) {
  open("choice;pick;Pick;A,B,C");
  // The cast is unchecked and holds only while player_choice is the top state, which open has just
  // waited for.
  const auto* menu = static_cast<PlayerChoiceState*>(g.state().current_state())->menu();
  ASSERT_TRUE(menu);
  InputManager& input = get_input_manager();
  const auto [kx, ky] = input.screen_denominator();
  // Inside the drawn cell, which starts 3 pixels below its help-box point.
  const engine::Point cell = menu->get_topleft_of_idx(2);
  // The cell's point is in surface pixels, and kx and ky scale it to the raw pointer position.
  // Adding 8 to y lands 5 pixels inside the cell, given the 3 pixel offset.
  input.process_input({engine::RawEvent::mouse_motion(
      {static_cast<int>((cell.x + 4) * kx), static_cast<int>((cell.y + 8) * ky)})});
  // Sounds from opening the grid are dropped, so the counts below cover only the pointer and then
  // the key.
  sound->played.clear();
  // Stepped by hand because press feeds its own input before updating, which would come between
  // the motion event and the grid. The loop is the same as in press, with its cap of 50 repeats.
  StateMachine::UpdateResult result = g.state().update({}, surface);
  for (int i = 0; result.repeat && i < 50; ++i) result = g.state().update({}, surface);
  EXPECT_EQ(menu->get_selected_idx(), 2);
  EXPECT_EQ(std::ranges::count(sound->played, std::string("Select 6")), 0);
  input.process_input({});

  // A pressed direction still plays its sound.
  press("UP");
  EXPECT_EQ(menu->get_selected_idx(), 1);
  EXPECT_EQ(std::ranges::count(sound->played, std::string("Select 6")), 1);
}

// With the expression flag "roads" is evaluated rather than read as an option, so changing the
// table changes the open grid.
TEST_F(ChoiceTest, ALiveListIsRedrawnWithTheCursorKeptAtItsIndex) {
  conditions_table->values["roads"] = Value::list({Value("Ford"), Value("Bridge")});
  open("choice;route;Which road?;roads;expression");
  press("DOWN");
  EXPECT_EQ(var("route_choice_hover"), "Bridge");

  // The new list tells index from value: index 1 was Bridge and becomes Ridge, while Ford moves
  // from 0 to 2. A cursor that followed its value would have nothing to follow, as Bridge is gone.
  conditions_table->values["roads"] = Value::list({Value("Pass"), Value("Ridge"), Value("Ford")});
  TextRecorder texts;
  press();
  press();
  EXPECT_TRUE(texts.find("Pass"));
  EXPECT_TRUE(texts.find("Ridge"));
  EXPECT_EQ(var("route_choice_hover"), "Ridge");
  press("SELECT");
  EXPECT_EQ(var("route"), "Ridge");
}

// The order in ran shows who waits for whom: "crossed" comes before "after" because the asking
// event stays paused until the picked event has ended.
TEST_F(ChoiceTest, APickClosesTheGridOnceItsEventEndsUnlessThatEventUnchoosesIt) {
  add_stored("Crossed", "level_var;crossed;1");
  add_stored("Again", "level_var;again;1\nunchoice");
  open(std::string(kRoute) + ";EventNid=Crossed\nlevel_var;after;1");
  press("SELECT");
  frames(5);
  EXPECT_EQ(ran, (Names{"crossed", "after"}));

  ran.clear();
  open(std::string(kRoute) + ";EventNid=Again\nlevel_var;after;1");
  press("SELECT");
  frames(5);
  // No "after" here: the grid is still open, so the asking event is still waiting.
  EXPECT_EQ(ran, Names{"again"});
  EXPECT_EQ(g.state().current(), "player_choice") << "unchoice kept the grid open";
  // Unchoice keeps the grid open but doesn't take back the value already stored.
  EXPECT_EQ(var("route"), "Ford");

  // A persisting grid stays through picks and closes on BACK.
  g.state().back();
  frames(5);
  ran.clear();
  open(std::string(kRoute) + ";EventNid=Crossed;persist\nlevel_var;after;1");
  press("SELECT");
  frames(5);
  press("DOWN");
  press("SELECT");
  frames(5);
  EXPECT_EQ(g.state().current(), "player_choice");
  EXPECT_EQ(var("route"), "Bridge");
  press("BACK");
  frames(5);
  // Each of the two picks ran the stored event, while the asking event resumed once, after BACK.
  EXPECT_EQ(ran, (Names{"crossed", "crossed", "after"}));
}

// Both failures are logged and not fatal. In the second the pick is stored even though the event
// it names doesn't exist.
TEST_F(ChoiceTest, UnchoiceOutsideAChoiceAndAMissingEventAreLogged) {
  LogCapture log;
  // This event runs alone with no grid open, so unchoice has nothing to keep open.
  auto event = make("unchoice");
  event->update();
  EXPECT_TRUE(log.contains("unchoice: Unchoice failed: "));

  open(std::string(kRoute) + ";EventNid=Nowhere");
  press("SELECT");
  EXPECT_TRUE(log.contains("Couldn't find any valid events matching name Nowhere"));
  EXPECT_EQ(var("route"), "Ford");
}

TEST_F(ChoiceTest, GoldenUnitGridAndItemGridWithItsHelpBox) {
  // Six units, 3 rows by 2 columns, the cursor moved once down.
  open("choice;pick;Pick a unit;Alden,Brisa,Alden,Brisa,Alden,Brisa;EntryType=type_unit;Dimensions=3,2");
  press("DOWN");
  frames(2);
  EXPECT_GOLDEN(surface, "choice_unit_grid");
  // The unit grid is closed first, so that the second open waits for the item grid and the second
  // image can't show the first one.
  g.state().back();
  frames(5);

  open("choice;pick;Pick an item;Iron Sword,Vulnerary,Iron Sword,Vulnerary;EntryType=type_base_item;Dimensions=2,2");
  press("INFO");
  frames(60);  // the help box unfolds and types its text
  EXPECT_GOLDEN(surface, "choice_item_grid_help_box");
}

}  // namespace
}  // namespace qv::test
