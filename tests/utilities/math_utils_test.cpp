/*
 * Pins the numeric helpers to values worked out by hand: clamping, rounding, interpolation curves,
 * a repeating pulse, weighted means and evenly spaced points. Exact comparison is used where the
 * results are exactly representable, a tolerance where powers are involved. Inputs that would lead
 * to a division by zero have fixed results here.
 */
#include "utilities/math_utils.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv {
namespace {

TEST(MathUtilsTest, ClampTakesBoundsInEitherOrder) {
  struct Case {
    int i, a, b, expected;
  };
  for (const Case& c : std::vector<Case>{{5, 10, 0, 5}, {-3, 10, 0, 0}, {12, 0, 10, 10}, {11, 10, 0, 10}}) {
    EXPECT_EQ(clamp(c.i, c.a, c.b), c.expected) << c.i << " " << c.a << " " << c.b;
  }
  EXPECT_DOUBLE_EQ(clamp(0.5, 1, 0), 0.5);
}

TEST(MathUtilsTest, Sign) {
  EXPECT_EQ(sign(3), 1);
  EXPECT_EQ(sign(0), 0);
  EXPECT_EQ(sign(-0.5), -1);
}

// At 16.67 ms per frame, 25 frames are 416.75 ms and give 416: the product is cut once, not each
// frame, which would give 400.
TEST(MathUtilsTest, FramesToMsUses1667PerFrameCutTowardZero) {
  const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 16}, {2, 33}, {4, 66}, {10, 166}, {25, 416}, {27, 450}};
  for (const auto& [frames, ms] : cases) {
    EXPECT_EQ(frames_to_ms(frames), ms) << frames;
    EXPECT_EQ(frames2ms(frames), ms) << frames;
  }
}

// Ties go to the even neighbour, so 2.5 goes down to 2 while 3.5 goes up to 4.
TEST(MathUtilsTest, RoundHalfEven) {
  const std::vector<std::pair<double, double>> cases = {
      {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {2.4, 2}, {2.6, 3}, {-2.6, -3}, {7, 7}};
  for (const auto& [in, out] : cases) EXPECT_EQ(round_half_even(in), out) << in;
}

TEST(MathUtilsTest, LerpClampsT) {
  EXPECT_DOUBLE_EQ(lerp(0, 100, 1.7), 100);
  EXPECT_DOUBLE_EQ(lerp(0, 100, -1), 0);
  EXPECT_DOUBLE_EQ(lerp(10, 20, 0.25), 12.5);
}

TEST(MathUtilsTest, CubicEasing) {
  // The first half follows 4t³, here 4 * 0.015625 = 0.0625 of the way; the second half mirrors it,
  // so 0.75 gives 1 - 0.0625.
  EXPECT_DOUBLE_EQ(cubic_easing(0, 100, 0.25), 6.25);
  EXPECT_DOUBLE_EQ(cubic_easing(0, 100, 0.5), 50);
  EXPECT_DOUBLE_EQ(cubic_easing(0, 100, 0.75), 93.75);
  // t is not clamped, the result is.
  EXPECT_DOUBLE_EQ(cubic_easing(0, 100, 1.5), 100);
  EXPECT_DOUBLE_EQ(cubic_easing(0, 100, -1), 0);
}

TEST(MathUtilsTest, LogInterp) {
  // The values fit r^(1 - 1/t) with r = 1 + 1/skew. Without a skew r is 1.1, so t = 0.25 gives
  // 1.1^-3 = 0.7513 and t = 0.5 gives 1/1.1; a skew of 1 makes r 2 and the midpoint one half.
  EXPECT_NEAR(log_interp(0, 100, 0.25), 75.13, 0.01);
  EXPECT_NEAR(log_interp(0, 100, 0.5), 90.909, 0.001);
  EXPECT_NEAR(log_interp(0, 100, 0.5, 1), 50, 1e-9);
  EXPECT_DOUBLE_EQ(log_interp(0, 100, 1), 100);
  EXPECT_DOUBLE_EQ(log_interp(0, 100, 0), 0);           // t raised to 0.0001: r^-9999 is 0
  EXPECT_NEAR(log_interp(0, 100, 0.5, 0.1), 100.0 / 11, 1e-9);  // small skew starts slowly
}

TEST(MathUtilsTest, TupleCurvesWorkElementWise) {
  EXPECT_EQ(tlerp(Vec2{0, 10}, Vec2{10, 30}, 0.5), (Vec2{5, 20}));
  EXPECT_EQ(tcubic_easing(Vec2{0, 0}, Vec2{100, 200}, 0.25), (Vec2{6.25, 12.5}));
  const Vec2 log = tlog_interp(Vec2{0, 0}, Vec2{100, 10}, 0.5, 1);
  EXPECT_NEAR(log.x, 50, 1e-9);
  EXPECT_NEAR(log.y, 5, 1e-9);
  // Lists stop at the shorter one.
  EXPECT_EQ(tlerp(std::vector<double>{0, 0, 0}, std::vector<double>{10, 20}, 0.5), (std::vector<double>{5, 10}));
  EXPECT_EQ(tcubic_easing(std::vector<double>{0}, std::vector<double>{100, 5}, 0.5), (std::vector<double>{50}));
}

TEST(MathUtilsTest, ModelWaveIsATrianglePulse) {
  // With width 4 the half width h is 2: the pulse climbs to 1 at tick 2, is back at 0 by tick 4
  // and rests until tick 10.
  const std::vector<double> expected = {0, 0.5, 1, 0.5, 0, 0, 0, 0, 0, 0};
  for (int t = 0; t < 20; ++t) EXPECT_DOUBLE_EQ(model_wave(t, 10, 4), expected[t % 10]) << t;
  // Odd width: h = 1, the pulse is 0, 1, 0 over the first three ticks.
  EXPECT_DOUBLE_EQ(model_wave(1, 10, 3), 1);
  EXPECT_DOUBLE_EQ(model_wave(2, 10, 3), 0);
  // Times before zero wrap like times after it.
  EXPECT_DOUBLE_EQ(model_wave(-9, 10, 4), 0.5);
}

// Widths 1 and 0 halve to h = 0 in whole numbers, and a period of 0 cannot wrap a time, so the
// result is a flat 0.
TEST(MathUtilsTest, ModelWaveTooNarrowOrWithoutPeriodIsFlat) {
  for (int t = 0; t < 5; ++t) {
    EXPECT_EQ(model_wave(t, 10, 1), 0) << t;
    EXPECT_EQ(model_wave(t, 10, 0), 0) << t;
    EXPECT_EQ(model_wave(t, 0, 4), 0) << t;
  }
}

TEST(MathUtilsTest, ProcessTermsIsAWeightedMean) {
  // (0.8 * 3 + 0.2 * 1) / 4 = 0.65. When the weights cancel out, or there are no terms, there is
  // nothing to divide by and the mean is 0.
  EXPECT_DOUBLE_EQ(process_terms({{0.8, 3}, {0.2, 1}}), 0.65);
  EXPECT_EQ(process_terms({{0.8, 1}, {0.2, -1}}), 0);
  EXPECT_EQ(process_terms({}), 0);
}

TEST(MathUtilsTest, Linspace) {
  // With the end included, 5 points leave 4 gaps of 0.25; without it, 4 points have the same step
  // and stop at 0.75. A single point is the start either way.
  EXPECT_EQ(linspace(0, 1, 5), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  EXPECT_EQ(linspace(0, 1, 4, false), (std::vector<double>{0, 0.25, 0.5, 0.75}));
  EXPECT_EQ(linspace(3, 9, 1), (std::vector<double>{3}));
  EXPECT_EQ(linspace(3, 9, 1, false), (std::vector<double>{3}));
  EXPECT_TRUE(linspace(3, 9, 0).empty());
  EXPECT_TRUE(linspace(3, 9, 0, false).empty());
  EXPECT_TRUE(linspace(3, 9, -2).empty());
}

TEST(MathUtilsTest, FloatEqIsStrict) {
  EXPECT_TRUE(float_eq(1.0, 1.05, 0.1));
  // The difference is exactly 0.5, and a difference equal to the tolerance does not count as
  // equal.
  EXPECT_FALSE(float_eq(1.0, 1.5, 0.5));
  EXPECT_FALSE(float_eq(1.0, 2.0, 0.5));
}

}  // namespace
}  // namespace qv
