// The experience curves and whether a unit may still take experience.

#include <gtest/gtest.h>

#include <vector>

#include "engine/rules/exp_calculator.h"
#include "engine/rules/unit_rules_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using test::UnitRulesTest;

// The standard figures follow 10 * exp(0.035 * d): for d = 5 that is 10 * 1.1912 = 11.912. The
// gompertz ones fit 30 * exp(-b * exp(-0.25 * d)) + 1 with b = -ln(0.3), so d = 0 gives 30 * 0.3 +
// 1 = 10, the intercept.
TEST(ExpCurves, PassThroughTheirFiguresWithTheDefaultConstants) {
  struct Case {
    double level_diff;
    double standard;
    double gompertz;
  };
  const std::vector<Case> cases = {
      {-10, 7.047, 1.0}, {-5, 8.395, 1.45}, {0, 10.0, 10.0}, {5, 11.912, 22.25}, {10, 14.191, 28.18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level_diff);
    EXPECT_NEAR(ExpCalculator::classical_curve_calculator(c.level_diff, 0, 0.035, 10), c.standard, 0.005);
    EXPECT_NEAR(ExpCalculator::gompertz_curve_calculator(c.level_diff, 30, 1, 0.25, 10), c.gompertz, 0.005);
  }
  // The curve must meet its intercept at level difference 0, hence a far tighter tolerance than
  // for the rounded figures above.
  EXPECT_NEAR(ExpCalculator::gompertz_curve_calculator(0, 30, 1, 0.25, 10), 10.0, 1e-9);
  EXPECT_GT(ExpCalculator::gompertz_curve_calculator(60, 30, 1, 0.25, 10), 30.9) << "toward gexp_max + 1";
  EXPECT_EQ(to_text(ExpCalcType::GOMPERTZ), "gompertz");
}

TEST(ExpCurves, GompertzSettingsWithoutAValueGiveTheMinimumWithAnError) {
  struct Case {
    const char* name;
    double max_exp, min_exp, slope, intercept;
  };
  // The curve needs the logarithm of (intercept - min) / (max - min + 1). An intercept at the
  // minimum makes that ratio 0 and one below it makes it negative; at 31 the ratio is 30 / 30 = 1,
  // whose logarithm is 0, so the curve is flat. Slope 0 flattens it too.
  const std::vector<Case> cases = {
      {"intercept at the minimum", 30, 1, 0.25, 1},
      {"intercept below the minimum", 30, 5, 0.25, 2},
      {"intercept at the maximum + 1", 30, 1, 0.25, 31},
      {"slope 0", 30, 1, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture for each case keeps the count below at one error per call.
    test::LogCapture log;
    EXPECT_EQ(ExpCalculator::gompertz_curve_calculator(3, c.max_exp, c.min_exp, c.slope, c.intercept), c.min_exp);
    // This stops the test when no error was logged, since the next check's failure message reads
    // the first line.
    ASSERT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains("gexp_max")) << log.lines()[0].message;
    EXPECT_TRUE(log.contains("gexp_slope"));
  }
}

TEST_F(UnitRulesTest, ExperienceAtTheMaximumLevelNeedsAutomaticPromotion) {
  // Squire can turn into Knight, while Knight has no turns_into, so at level 20 neither the tag
  // nor the constant can promote it.
  db().classes.restore(test::json_value(R"([
    {"nid": "Squire", "name": "Squire", "max_level": 10, "turns_into": ["Knight"], "wexp_gain": {}},
    {"nid": "Knight", "name": "Knight", "max_level": 20, "wexp_gain": {}}
  ])"));
  struct Case {
    const char* name;
    const char* klass;
    int level;
    std::vector<std::string> tags;
    bool auto_promote;
    bool expected_autopromote;
    bool positive_allowed;
  };
  const std::vector<Case> cases = {
      {"below the maximum", "Squire", 9, {}, false, false, true},
      {"at the maximum", "Squire", 10, {}, false, false, false},
      {"the constant promotes", "Squire", 10, {}, true, true, true},
      {"the tag promotes without it", "Squire", 10, {"AutoPromote"}, false, true, true},
      {"NoAutoPromote beats the constant", "Squire", 10, {"NoAutoPromote"}, true, false, false},
      {"a class that turns into nothing", "Knight", 20, {"AutoPromote"}, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for each case, because the constant would otherwise carry over from the case before.
    set_constant("auto_promote", c.auto_promote);
    auto unit = unit_with({20, 10, 10}, {0, 0, 0});
    unit->klass = c.klass;
    unit->level = c.level;
    unit->_tags = c.tags;
    EXPECT_EQ(has_autopromote(*unit), c.expected_autopromote);
    EXPECT_EQ(can_give_exp(*unit, 30), c.positive_allowed);
    EXPECT_TRUE(can_give_exp(*unit, -5)) << "taking experience away is always allowed";
  }
}

}  // namespace
}  // namespace qv
