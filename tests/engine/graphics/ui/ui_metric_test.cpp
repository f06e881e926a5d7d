/*
 * Checks the length type behind component sizes: a whole number that is either pixels or a
 * percentage. Input of several kinds goes through parse(), arithmetic keeps the kind, and
 * to_pixels() turns a percentage into pixels once a reference length is known. Rounding depends on
 * the way in: parse() rounds halves to even, while the constructor, arithmetic and to_pixels() cut
 * toward zero.
 */
#include "engine/graphics/ui/ui_metric.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "engine/graphics/ui/ui_error.h"

namespace qv::ui_framework {
namespace {

const UIMetric px0 = UIMetric::pixels(0);

TEST(UIMetricTest, ParseReadsNumbersAndTextsAndGivesZeroPixelsForTheRest) {
  struct Case {
    const char* label;
    MetricInput input;
    UIMetric expected;
  };
  // Bad text gives zero pixels instead of an error. A plain number may have a fraction, but text
  // with a unit must be whole, so "50.0" is read while "12.5px" is not.
  const Case cases[] = {
      {"percent text", "50%", UIMetric::percent(50)},
      {"pixel text", "50px", UIMetric::pixels(50)},
      {"whole number", 50, UIMetric::pixels(50)},
      {"fraction 50.0", 50.0, UIMetric::pixels(50)},
      {"decimal text", "50.0", UIMetric::pixels(50)},
      {"half goes down to even", 12.5, UIMetric::pixels(12)},
      {"half goes up to even", 13.5, UIMetric::pixels(14)},
      {"negative percent", "-10%", UIMetric::percent(-10)},
      {"a metric is kept", UIMetric::percent(7), UIMetric::percent(7)},
      {"fractional pixels text", "12.5px", px0},
      {"fractional percent text", "50.5%", px0},
      {"px not at the end", "px5", px0},
      {"words", "abc", px0},
      {"empty text", "", px0},
      {"not a number", "nan", px0},
  };
  for (const Case& c : cases) EXPECT_EQ(UIMetric::parse(c.input), c.expected) << c.label;
}

TEST(UIMetricTest, FractionsAreCutTowardZeroAtCreation) {
  EXPECT_EQ(UIMetric(2.7, MetricType::PIXEL).val(), 2);
  // Rounding down would give -3 here.
  EXPECT_EQ(UIMetric(-2.7, MetricType::PIXEL).val(), -2);
}

TEST(UIMetricTest, PercentOfAReferenceIsCutTowardZero) {
  // 33% of 241 is 79.53 and gives 79; -10% of 15 is -1.5 and gives -1. Without a reference a
  // percentage returns its bare number, and pixels ignore the reference altogether.
  EXPECT_EQ(UIMetric::percent(33).to_pixels(241), 79);
  EXPECT_EQ(UIMetric::percent(-10).to_pixels(15), -1);
  EXPECT_EQ(UIMetric::percent(50).to_pixels(240), 120);
  EXPECT_EQ(UIMetric::percent(50).to_pixels(1), 0);
  EXPECT_EQ(UIMetric::percent(50).to_pixels(), 50);
  EXPECT_EQ(UIMetric::pixels(30).to_pixels(1000), 30);
}

TEST(UIMetricTest, ArithmeticKeepsTheKindAndCutsTowardZero) {
  const UIMetric px5 = UIMetric::pixels(5);
  const UIMetric px7 = UIMetric::pixels(7);
  EXPECT_EQ(px5 + 3, UIMetric::pixels(8));
  // A plain number on either side takes the kind of the metric, whereas text is parsed and brings
  // its own kind.
  EXPECT_EQ(3 + px5, UIMetric::pixels(8));
  EXPECT_EQ(px5 + "3px", UIMetric::pixels(8));
  EXPECT_EQ(10 - UIMetric::pixels(4), UIMetric::pixels(6));
  EXPECT_EQ(px5 - 3, UIMetric::pixels(2));  // mirrors metric + number
  EXPECT_EQ(UIMetric::percent(10) - UIMetric::percent(4), UIMetric::percent(6));
  EXPECT_EQ(UIMetric::percent(10) + 2.9, UIMetric::percent(12));
  EXPECT_EQ(px7 * 0.5, UIMetric::pixels(3));
  EXPECT_EQ(0.5 * px7, UIMetric::pixels(3));
  EXPECT_EQ(px7 / 2, UIMetric::pixels(3));
  EXPECT_EQ(UIMetric::pixels(-7) / 2, UIMetric::pixels(-3));
}

TEST(UIMetricTest, MixingKindsOrDividingByZeroFails) {
  const UIMetric px5 = UIMetric::pixels(5);
  try {
    (void)(px5 + UIMetric::percent(5));
    FAIL() << "pixels plus percent must fail";
  } catch (const UIError& e) {
    EXPECT_STREQ(e.what(), "UIMetrics not of same type");
  }
  // The text parses to a percentage, so it fails just as a percent metric would.
  EXPECT_THROW((void)(px5 - "5%"), UIError);
  EXPECT_THROW((void)(px5 / 0), UIError);
}

TEST(UIMetricTest, EqualityHashAndTextGoByValueAndKind) {
  EXPECT_NE(UIMetric::pixels(50), UIMetric::percent(50));
  // The hash must agree with equality: the two equal pixel values collapse into one entry, and the
  // percentage with the same number stays apart.
  const std::unordered_set<UIMetric> set{UIMetric::pixels(50), UIMetric::pixels(50), UIMetric::percent(50)};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(UIMetric::pixels(50).to_string(), "50px");
  EXPECT_EQ(UIMetric::percent(-5).to_string(), "-5%");
}

}  // namespace
}  // namespace qv::ui_framework
