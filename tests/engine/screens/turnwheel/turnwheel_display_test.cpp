// The turnwheel's overlay: the boxes sliding in and out, and its picture at
// rest over an empty map.

#include "engine/screens/turnwheel/turnwheel_display.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/actions/action_log.h"
#include "engine/game/game_state.h"
#include "engine/graphics/widgets/widget_fixture.h"
#include "engine/objects/unit_object.h"
#include "harness/golden_image.h"
#include "harness/singletons.h"

namespace qv::test {
namespace {

// Each test starts with fresh singletons, the engine's sprites and four registered units, so the
// turnwheel display has a game to read. Tests build the display themselves and call draw by hand,
// one call standing for one frame.
class TurnwheelDisplayTest : public WidgetTest {
 protected:
  void SetUp() override {
    // The reset comes before the base set-up so that nothing left in the singletons by an earlier
    // test reaches it; TearDown mirrors this by running the base first and resetting last.
    reset_singletons();
    WidgetTest::SetUp();
    use_engine_sprites();
    // Three player units on the map, one of them done; one off the map.
    for (const auto& [nid, pos, finished] : {std::tuple{"A", std::optional(Point{1, 1}), false},
                                             std::tuple{"B", std::optional(Point{2, 1}), true},
                                             std::tuple{"C", std::optional(Point{3, 1}), false},
                                             std::tuple{"D", std::optional<Point>(), false}}) {
      auto unit = std::make_shared<UnitObject>(nid);
      unit->team = "player";
      unit->position = pos;
      unit->set_finished(finished);
      game().register_unit(unit);
    }
  }
  void TearDown() override {
    WidgetTest::TearDown();
    reset_singletons();
  }

  static Surface empty_map() { return engine::create_surface({240, 160}); }

  // Whether the area of the picture shows only the unlocked glow.
  static bool glow_only(const Surface& s, engine::Rect area) {
    // The expected glow is blitted onto a blank canvas, so the comparison holds only if s was also
    // drawn once over an empty map of that size.
    Surface glow = empty_map();
    engine::blit(glow, sprites().get("focus_fade_green"), {0, 0});
    // The right and bottom edges are exclusive: the uses box at x 188, width 48 covers columns 188
    // to 235.
    for (int y = area.y; y < area.y + area.h; ++y)
      for (int x = area.x; x < area.x + area.w; ++x)
        if (s.get_at(x, y) != glow.get_at(x, y)) return false;
    return true;
  }
};

TEST_F(TurnwheelDisplayTest, BoxesSlideInOverTwelveFramesAndOutTwoPixelsAFrame) {
  TurnwheelDisplay display(game(), {"Start of Player phase"}, 1);
  EXPECT_EQ(display.transition, -24);
  Surface picture = empty_map();
  // Each draw moves the boxes by 2, so eleven draws take -24 to -2, still sliding in; the next
  // reaches 0 and one more must not overshoot it.
  for (int i = 0; i < 11; ++i) display.draw(picture);
  EXPECT_EQ(display.transition, -2);
  EXPECT_EQ(display.state, TurnwheelDisplay::State::in);
  display.draw(picture);
  display.draw(picture);
  EXPECT_EQ(display.transition, 0);
  EXPECT_EQ(display.state, TurnwheelDisplay::State::normal);
  display.fade_out();
  display.draw(picture);
  display.draw(picture);
  EXPECT_EQ(display.transition, -4);
  // Two draws after fade_out gave -4, and twenty more at 2 each give -44, well past the starting
  // -24.
  for (int i = 0; i < 20; ++i) display.draw(picture);
  EXPECT_EQ(display.transition, -44) << "no limit on the way out";
}

TEST_F(TurnwheelDisplayTest, GoldenAtRestWithUsesLeft) {
  game().game_vars.set("_max_turnwheel_uses", Value(2));
  game().game_vars.set("_current_turnwheel_uses", Value(2));
  ASSERT_FALSE(game().action_log().locked);
  TurnwheelDisplay display(game(), {"Start of Player phase"}, 1);
  Surface picture = empty_map();
  // Twelve draws end the slide, and the canvas is renewed each time so that only the last frame is
  // compared, not a pile of overlaid ones.
  for (int i = 0; i < 12; ++i) {
    picture = empty_map();
    display.draw(picture);
  }
  EXPECT_GOLDEN(picture, "turnwheel_display_at_rest");

  // No uses box without a positive limit; the red glow while locked.
  constexpr engine::Rect kUsesBox{188, 132, 48, 24};
  EXPECT_FALSE(glow_only(picture, kUsesBox));
  // Zero and a missing variable must both hide the box, although the current uses stay at 2.
  for (const std::optional<int> limit : {std::optional<int>(0), std::optional<int>()}) {
    if (limit) game().game_vars.set("_max_turnwheel_uses", Value(*limit));
    else game().game_vars.pop("_max_turnwheel_uses", Value());
    picture = empty_map();
    display.draw(picture);
    EXPECT_TRUE(glow_only(picture, kUsesBox));
  }
  game().action_log().locked = true;
  // Kept from the last pass, drawn while unlocked; picture then gets a new blank canvas, so the
  // two glows differ only by the lock.
  const Surface unlocked_glow = picture;
  picture = empty_map();
  display.draw(picture);
  EXPECT_NE(picture.get_at(0, 0), unlocked_glow.get_at(0, 0));
}

}  // namespace
}  // namespace qv::test
