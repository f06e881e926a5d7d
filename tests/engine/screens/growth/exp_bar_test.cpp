// The experience and mana bars: opening and closing from the middle row,
// the fill columns and number a value gives, and a mana bar without mana.

#include <gtest/gtest.h>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/growth/exp_bar.h"
#include "growth_fixture.h"
#include "harness/golden_image.h"

namespace qv::test {
namespace {

// Checks the bars on their own, without the experience screen. Each test builds a bar from the
// fixture's sprites, steps it with one update per frame, then reads its numbers or the pixels of a
// drawing. A bar starts closed, so opened runs half_height updates before a test looks at the
// fill. Each call of drawn uses a fresh surface, which lets differ compare two drawings over one
// rectangle.
class ExpBarTest : public GrowthTest {
 protected:
  static Surface drawn(ExpBar& bar) {
    Surface surface = engine::create_surface({240, 160});
    bar.draw(surface);
    return surface;
  }
  // Whether the two pictures differ inside the rectangle.
  static bool differ(const Surface& a, const Surface& b, engine::Rect area) {
    for (int y = area.y; y < area.y + area.h; ++y)
      for (int x = area.x; x < area.x + area.w; ++x)
        if (a.get_at(x, y) != b.get_at(x, y)) return true;
    return false;
  }
  static ExpBar& opened(ExpBar& bar) {
    for (int i = 0; i < ExpBar::half_height; ++i) bar.update();
    return bar;
  }
};

TEST_F(ExpBarTest, OpensAndClosesOverTwelveFramesFromTheMiddleRow) {
  ExpBar bar(sprites(), 0, true);
  EXPECT_EQ(bar.offset(), 12) << "closed when made";
  EXPECT_TRUE(engine::create_surface({240, 160}).get_at(48, 68) == drawn(bar).get_at(48, 68)) << "nothing drawn";
  for (int i = 0; i < 12; ++i) EXPECT_FALSE(bar.update(30));
  EXPECT_EQ(bar.offset(), 0);
  EXPECT_EQ(bar.shown_value(), 30);
  bar.fade_out();
  for (int i = 0; i < 11; ++i) EXPECT_FALSE(bar.update(70));
  EXPECT_TRUE(bar.update(90)) << "closed on the twelfth frame";
  EXPECT_EQ(bar.shown_value(), 70) << "the closing frame takes no value";
}

TEST_F(ExpBarTest, FillColumnsFollowTheValueAndANegativeValueShowsOnlyItsNumber) {
  ExpBar bar(sprites(), 0, true);
  opened(bar);
  struct Case {
    double value;
    int columns;
  };
  // With 100 as the full value each point is one column. 99.9 gives 99, so the fraction is cut off
  // and not rounded, and a value below 0 stops at 0 columns.
  for (const Case c : {Case{50, 50}, Case{99.9, 99}, Case{0, 0}, Case{-5, 0}}) {
    bar.update(c.value);
    EXPECT_EQ(bar.fill_columns(), c.columns) << c.value;
  }
  bar.update(0);
  const Surface zero = drawn(bar);
  bar.update(-5);
  const Surface negative = drawn(bar);
  const engine::Point at = ExpBar::centred_position;
  EXPECT_FALSE(differ(zero, negative, {at.x, at.y + 9, 100, 7})) << "no fill";
  EXPECT_TRUE(differ(zero, negative, {at.x + 100, at.y, 44, 24})) << "its number is written";
}

TEST_F(ExpBarTest, AManaBarSitsAboveAndAFullValueOfZeroDrawsNoFill) {
  ManaBar bar(sprites(), 5, false, 0);
  EXPECT_EQ(bar.position(), (engine::Point{48, 112}));
  opened(bar);
  bar.update(5);
  // The last constructor argument is the full value. Here it is 0, so no share can be worked out
  // from it and the fill must stay 0; with 20 below, a value of 10 gives 50 columns.
  EXPECT_EQ(bar.fill_columns(), 0);
  drawn(bar);
  ManaBar half(sprites(), 0, true, 20);
  half.update(10);
  EXPECT_EQ(half.fill_columns(), 50);
  EXPECT_EQ(half.position(), (engine::Point{48, 44}));
}

TEST_F(ExpBarTest, GoldenBarAtFifty) {
  ExpBar bar(sprites(), 0, true);
  opened(bar);
  bar.update(50);
  Surface surface = engine::create_surface({240, 160});
  bar.draw(surface);
  // The bar is 144 by 24 and starts at (48, 68), so this cut keeps 8 pixels of background on every
  // side.
  EXPECT_GOLDEN(engine::subsurface(surface, {40, 60, 160, 40}), "exp_bar_at_fifty");
}

}  // namespace
}  // namespace qv::test
