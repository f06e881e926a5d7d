// Aiming a neighbour ability and trading on the demo's Prologue: the
// targeting cursor over a carrier of a traveller and under the mouse, the
// rescue preview's corner and map images, and the trade screens' swaps,
// refusals and ways out.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_runner.h"
#include "engine/actions/rescue_pairup_actions.h"
#include "engine/core/input_manager.h"
#include "engine/game/game_state.h"
#include "engine/menus/trade_menu.h"
#include "engine/map/camera.h"
#include "engine/objects/item_object.h"
#include "engine/platform/raw_event.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/battle/targeting_state.h"
#include "engine/screens/battle/trade_state.h"
#include "harness/command_fixture.h"

namespace qv {
namespace {

class TradeCommandTest : public test::CommandTest {
 protected:
  // Alden's Trade aimed from where he stands (beside Brisa).
  TargetingState& aim_trade() {
    choose(menu_of("Alden"), "Trade");
    EXPECT_EQ(g.state().current(), "targeting");
    // The cast is unchecked and a failed EXPECT does not stop the test, so callers depend on the
    // targeting state really being on top.
    return static_cast<TargetingState&>(*g.state().current_state());
  }
  // Valid only while a trade screen is the top state; the callers assert that or have just opened
  // one.
  TradeState& trade_screen() { return static_cast<TradeState&>(*g.state().current_state()); }
};

TEST_F(TradeCommandTest, OnACarrierOfATravellerThePressShowsTheTravellerFirst) {
  on_free_cursor();
  // 201 joins the player and rides with Brisa; 101 joins too, beside Alden.
  unit("201")->team = "player";
  // 201 has to leave the map before riding with Brisa, so that the unit is reached only through
  // her and is no target of its own.
  g.leave(*unit("201"));
  unit("Brisa")->traveler = "201";
  unit("101")->team = "player";
  // A second neighbour gives the cursor somewhere to go; with Brisa alone the second press could
  // not show that it moves on.
  place("101", Point{2, 11});
  TargetingState& screen = aim_trade();
  // The cursor is set by hand, so the test does not depend on which target the screen picks first.
  cursor().set_pos(at("Brisa"));
  press("AUX");
  EXPECT_EQ(cursor().get_position(), at("Brisa")) << "the cursor stays";
  EXPECT_TRUE(screen.traveler_mode());
  EXPECT_EQ(screen.trade_shown(), unit("201"));
  press("AUX");
  EXPECT_FALSE(screen.traveler_mode());
  EXPECT_EQ(cursor().get_position(), at("101")) << "the next press moves on";
  EXPECT_EQ(screen.trade_shown(), unit("101"));
}

TEST_F(TradeCommandTest, ATargetUnderTheMouseTakesTheCursor) {
  on_free_cursor();
  unit("101")->team = "player";
  place("101", Point{2, 11});
  aim_trade();
  cursor().set_pos(at("Brisa"));
  InputManager& input = get_input_manager();
  // These factors turn pixels of the 240 by 160 screen into window pixels, the unit in which mouse
  // events arrive.
  const auto [kx, ky] = input.screen_denominator();
  const Camera& camera = *g.level_view()->camera();
  // The window pixel over the middle of a tile.
  const auto over = [&](Point tile) {
    // Tiles are 16 pixels wide and the 8 aims at the middle. With the camera at 0,5, tile 2,11
    // gives 40,104 on the screen before scaling.
    return engine::Point{static_cast<int>(((tile.x - camera.get_x()) * 16 + 8) * kx),
                         static_cast<int>(((tile.y - camera.get_y()) * 16 + 8) * ky)};
  };
  input.process_input({engine::RawEvent::mouse_motion(over(at("Alden")))});
  frame();
  EXPECT_EQ(cursor().get_position(), at("Brisa")) << "Alden's own tile is no target";
  input.process_input({engine::RawEvent::mouse_motion(over(at("101")))});
  frame();
  EXPECT_EQ(cursor().get_position(), at("101"));
  // The input manager is shared, so the test ends by giving it a batch without mouse motion.
  input.process_input({});
}

TEST_F(TradeCommandTest, ThePreviewWindowHangsEachUnitsMapImageBesideItsRow) {
  on_free_cursor();
  // A blank window on a clear screen: whatever shows is a map image.
  Surface screen = engine::create_surface({240, 160}, true);
  const Point at{100, 40};
  draw_preview_window(screen, engine::create_surface({80, 88}, true), at, *unit("Alden"), *unit("Brisa"));
  const std::vector<std::uint8_t> rgba = engine::surf_to_raw(screen, "RGBA");
  // A cell is 64 by 48 pixels, and its right and bottom edges lie outside it, so neighbouring
  // cells share no pixel.
  const auto in_cell = [](int x, int y, Point topleft) {
    return x >= topleft.x && x < topleft.x + 64 && y >= topleft.y && y < topleft.y + 48;
  };
  int first = 0;
  int second = 0;
  int elsewhere = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x) {
      // The fourth of a pixel's four bytes is its alpha; 0 means that nothing was drawn there.
      if (rgba[std::size_t(4 * (y * 240 + x) + 3)] == 0) continue;
      // With the window at 100,40 the cells start at 88,24 and 88,72. The first ends where the
      // second begins, as 24 + 48 = 72, so no pixel can count for both.
      if (in_cell(x, y, {at.x - 12, at.y - 16})) ++first;
      else if (in_cell(x, y, {at.x - 12, at.y + 32})) ++second;
      else ++elsewhere;
    }
  EXPECT_GT(first, 0) << "Alden's image beside the first row";
  EXPECT_GT(second, 0) << "Brisa's image beside the second row";
  EXPECT_EQ(elsewhere, 0);
}

TEST_F(TradeCommandTest, TheRescuePreviewTakesTheCornerAwayFromTheCursor) {
  struct Case {
    int cursor_x;
    double camera_x;
    Point at;
  };
  // What matters is the cursor's column on the screen, cursor less camera: 7 - 0 and 11 - 4 give 7
  // and the left corner, 6 - 0 and 10 - 4 give 6 and the right one. There the window starts at 240
  // - 4 - 80 = 156, which leaves a margin of 4.
  for (const Case& c : std::vector<Case>{{7, 0, {0, 0}}, {6, 0, {240 - 4 - 80, 0}}, {10, 4, {240 - 4 - 80, 0}},
                                         {11, 4, {0, 0}}}) {
    SCOPED_TRACE(c.cursor_x);
    EXPECT_EQ(rescue_preview_position(c.cursor_x, c.camera_x, 80), c.at);
  }
}

TEST_F(TradeCommandTest, ASwapMarksTheTradeSoBackInTheMenuEndsTheTurn) {
  on_free_cursor();
  aim_trade();
  cursor().set_pos(at("Brisa"));
  press("SELECT");
  ASSERT_EQ(g.state().current(), "trade");
  EXPECT_EQ(g.state().state_names(), (Stack{"free", "move", "menu", "targeting", "trade"}));
  // BACK without a pick leaves the trade and the targeting.
  press("BACK");
  EXPECT_EQ(g.state().state_names(), (Stack{"free", "move", "menu"}));

  choose(static_cast<MenuState&>(*g.state().current_state()), "Trade");
  cursor().set_pos(at("Brisa"));
  press("SELECT");
  menus::Trade& menu = *trade_screen().menu();
  // The same entry picked twice: refused, the pick cleared.
  press("SELECT");
  // The first SELECT only stores the pick in `other_hand`; the swap is tried on the second.
  ASSERT_TRUE(menu.other_hand);
  // Moving the hand back onto the stored pick makes both picks the same entry.
  menu.selecting_hand = *menu.other_hand;
  // Earlier presses made sounds too; clearing them leaves the refusal as the only one compared.
  sound->played.clear();
  press("SELECT");
  EXPECT_EQ(sound->played, (std::vector<std::string>{"Error"}));
  EXPECT_FALSE(menu.other_hand);
  EXPECT_EQ(count_logged("TradeItem"), 0U);

  // Alden's Iron Sword for what Brisa holds at the hand.
  const auto sword = unit("Alden")->items.front();
  press("SELECT");
  ASSERT_TRUE(menu.other_hand);
  press("SELECT");
  EXPECT_EQ(count_logged("TradeItem"), 1U);
  // The mark is logged after the swap. It is what makes BACK in the menu end the turn instead of
  // taking the move back.
  EXPECT_EQ(logged().back(), "HasTraded");
  EXPECT_NE(std::find(unit("Brisa")->items.begin(), unit("Brisa")->items.end(), sword), unit("Brisa")->items.end());
  press("BACK");
  ASSERT_EQ(g.state().current(), "menu");
  press("BACK");
  EXPECT_TRUE(unit("Alden")->finished()) << "a traded unit without canto waits";
  // He is still on the tile where he stood, so ending the turn did not move him.
  EXPECT_EQ(unit("Alden")->position, (Point{2, 12}));
  EXPECT_EQ(g.state().state_names().front(), "free");
}

TEST_F(TradeCommandTest, TheEventAndPreparationTradesLeaveTheirOwnWay) {
  on_free_cursor();
  // This screen takes its first unit from the cursor and its partner from memory, whereas the
  // preparation trade below reads both from memory.
  cursor().set_cur_unit(unit("Alden"));
  g.memory().set_item(Value("trade_partner"), unit("Brisa")->memo_key());
  g.state().change("combat_trade");
  frame();
  ASSERT_EQ(g.state().current(), "combat_trade");
  press("BACK");
  // The event's trade closes straight back to the state beneath it, without a transition.
  EXPECT_EQ(g.state().state_names(), (Stack{"free"}));

  g.memory().set_item(Value("unit1"), unit("Alden")->memo_key());
  g.memory().set_item(Value("unit2"), unit("Brisa")->memo_key());
  g.state().change("prep_trade");
  frame();
  frame();
  // The preparation screen opens behind a fade, which has to finish before a press reaches it.
  run_while_top("transition_in");
  frame();
  ASSERT_EQ(g.state().current(), "prep_trade");
  press("SELECT");
  press("SELECT");
  // The count covers the whole test, so it also shows that the first screen, left without a pick,
  // swapped nothing.
  EXPECT_EQ(count_logged("TradeItem"), 1U);
  EXPECT_EQ(count_logged("HasTraded"), 0U) << "no has-traded mark";
  press("BACK");
  EXPECT_EQ(g.state().current(), "transition_pop");
}

}  // namespace
}  // namespace qv
