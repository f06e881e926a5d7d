/*
 * Exercises the parts of the combat stage that need no fighters: the camera pan, the platform
 * positions, the black layer and the shakes. Each test builds its own stage and steps it by hand,
 * with no clock involved. Calls such as pan_away(), darken() or _shake() only set a goal or choose
 * a set; step_pan(), draw_dark() and update_shakes() then move one step per call.
 */
#include "engine/screens/combat/mock_combat.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <vector>

#include "engine/game/game_state.h"
#include "engine/platform/surface_ops.h"

namespace qv::test {
namespace {

TEST(MockCombatStageTest, ThePanCrossesTheStageOfItsRangeAndComesBack) {
  struct Case {
    int at_range;
    int pan_max;
    int frames;  // drawn frames of one crossing
  };
  // A crossing runs from -pan_max to +pan_max: at range 1 that is 32 pixels in 8 frames, at range
  // 3 it is 240 in 10.
  for (const Case c : {Case{1, 16, 8}, Case{2, 32, 8}, Case{3, 120, 10}, Case{5, 120, 10}}) {
    SCOPED_TRACE(c.at_range);
    MockCombat stage(game().services());
    stage.at_range = c.at_range;
    // The range must be set first, since the starting offset depends on it.
    stage.setup_pan();
    EXPECT_EQ(stage.pan_offset, -c.pan_max);
    stage.pan_away();
    int frames = 0;
    // The cap of 50 keeps a pan that never stops from hanging the test.
    while (stage.pan_dir != 0 && frames < 50) {
      stage.step_pan();
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(stage.pan_offset, c.pan_max);
    EXPECT_EQ(stage.range_offsets().right, 24 + c.pan_max);
    stage.pan_back();
    for (int i = 0; i < c.frames; ++i) stage.step_pan();
    EXPECT_EQ(stage.pan_offset, -c.pan_max);
    EXPECT_EQ(stage.pan_dir, 0);
  }
}

TEST(MockCombatStageTest, AdjacentFightersDoNotPanAndTheirPlatformsMeetAtTheCentre) {
  MockCombat stage(game().services());
  stage.setup_pan();
  stage.pan_away();
  stage.step_pan();
  EXPECT_EQ(stage.pan_offset, 0);
  // A platform 87 wide starts at 33 on the left and ends at 120, the middle of the 240 pixel
  // screen.
  const auto [left, right] = stage.platform_xs(87);
  EXPECT_EQ(left + 87, 120);
  EXPECT_EQ(right, 120);
  EXPECT_EQ(stage.range_offsets().left, 0);
  EXPECT_EQ(stage.range_offsets().right, 0);
}

TEST(MockCombatStageTest, TheBlackLayerDarkensAndLightensByEighthsWithinItsBounds) {
  MockCombat stage(game().services());
  Surface screen = engine::create_surface({240, 160});
  stage.darken();
  stage.darken();
  stage.darken();
  EXPECT_EQ(stage.target_dark, 1.0);
  for (int i = 0; i < 8; ++i) stage.draw_dark(screen);
  EXPECT_EQ(stage.darken_background, 1.0);
  stage.lighten();
  stage.lighten();
  stage.lighten();
  EXPECT_EQ(stage.target_dark, 0.0);
  // Seven eighths down from 1.0 leaves 0.125, which a double holds exactly.
  for (int i = 0; i < 7; ++i) stage.draw_dark(screen);
  EXPECT_EQ(stage.darken_background, 0.125);
  stage.draw_dark(screen);
  EXPECT_EQ(stage.darken_background, 0.0);

  // The target is 1 minus the fraction, held within 0 and 1: 2.0 gives -1, so 0.
  const std::pair<double, double> brightness[] = {{0.25, 0.75}, {2.0, 0.0}, {-1.0, 1.0}};
  for (const auto& [fraction, target] : brightness) {
    stage.set_brightness(fraction);
    EXPECT_EQ(stage.target_dark, target) << fraction;
  }
  // A target between two eighths is reached, not passed.
  stage.set_brightness(0.9);
  stage.draw_dark(screen);
  EXPECT_DOUBLE_EQ(stage.darken_background, 0.1);
}

TEST(MockCombatStageTest, ShakesPlayTheirSetsOneEntryAnUpdate) {
  MockCombat stage(game().services());
  stage.setup_shake();
  stage._shake(2);
  stage.platform_shake();
  std::vector<int> xs;
  std::vector<int> platform_ys;
  for (int i = 0; i < 9; ++i) {
    stage.update_shakes();
    xs.push_back(stage.shake_offset.x);
    platform_ys.push_back(stage.platform_shake_offset.y);
  }
  // Three entries right, three left, then rest.
  EXPECT_EQ(xs, (std::vector<int>{1, 1, 1, -1, -1, -1, 0, 0, 0}));
  EXPECT_EQ(platform_ys, (std::vector<int>{1, 0, -1, 0, 1, 0, -1, 1, 0}));
  EXPECT_EQ(stage.current_shake, 0);
  EXPECT_EQ(stage.platform_current_shake, 0);
  // A kind outside the table restarts the set in use.
  stage._shake(7);
  stage.update_shakes();
  EXPECT_EQ(stage.shake_offset.x, 1);
}

}  // namespace
}  // namespace qv::test
