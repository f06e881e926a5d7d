// The classic menus' hand beside its row: over its whole bob the
// fingertip stops short of the row's left edge, and a hand pushed in from
// the screen's left edge keeps still instead of bobbing into the row.

#include "engine/menus/menu_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/menus/menu_fixture.h"
#include "engine/platform/surface_ops.h"

namespace qv::test {
namespace {

class MenuCursorTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    load_engine_sprites();
  }
  // The rightmost inked column of the hand drawn for a row at x, at each
  // of the 32 steps of its bob.
  static std::vector<int> fingertips(int x) {
    std::vector<int> tips;
    for (int step = 0; step < 32; ++step) {
      menus::Cursor hand;
      hand.counter = step;
      Surface screen = engine::create_surface({240, 160}, true);
      hand.draw(screen, sprites(), x, 40);
      int tip = -1;
      for (int py = 0; py < screen.get_height(); ++py)
        for (int px = 0; px < screen.get_width(); ++px)
          if (screen.get_at(px, py).a != 0) tip = std::max(tip, px);
      tips.push_back(tip);
    }
    return tips;
  }
};

TEST_F(MenuCursorTest, TheFingertipStopsShortOfItsRowOverTheWholeBob) {
  const std::vector<int> tips = fingertips(60);
  ASSERT_GE(*std::min_element(tips.begin(), tips.end()), 0) << "the hand drew nothing";
  EXPECT_LT(*std::max_element(tips.begin(), tips.end()), 60 + 1) << "the hand reaches into the row's text";
  EXPECT_EQ(*std::max_element(tips.begin(), tips.end()) - *std::min_element(tips.begin(), tips.end()),
            menus::HAND_BOB_MOST);
}

TEST_F(MenuCursorTest, AHandPushedInFromTheLeftEdgeKeepsStill) {
  const std::vector<int> tips = fingertips(5);
  ASSERT_GE(tips.front(), 0);
  EXPECT_TRUE(std::all_of(tips.begin(), tips.end(), [&](int tip) { return tip == tips.front(); }));
  EXPECT_LT(tips.front(), 5 + 6) << "the hand reaches the text of a row drawn 6 pixels in";
}

}  // namespace
}  // namespace qv::test
