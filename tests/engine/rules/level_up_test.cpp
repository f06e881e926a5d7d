// Growth rates, the five level-up methods, automatic levels and stat changes.

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

#include "data/database/difficulty_mode.h"
#include "engine/objects/difficulty_mode_object.h"
#include "engine/rules/unit_rules_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using test::Row;
using test::UnitRulesTest;
using namespace unit_funcs;

// A mode whose option is the given growth method, chosen as the game's.
void choose_mode(const std::string& growths, const char* extra_json = "") {
  // extra_json is pasted inside the object after growths_choice, so it must begin with a comma.
  // The doubled braces are how fmt writes literal ones.
  db().difficulty_modes.restore(test::json_value(
      fmt::format(R"([{{"nid": "Test", "name": "Test", "growths_choice": "{}" {}}}])", growths, extra_json).c_str()));
  // Entry 0 is the mode restored just above, so the list must be filled before the current mode is
  // made from it.
  game().current_mode = DifficultyModeObject::from_prefab(db().difficulty_modes[0]);
}

// The expected rows follow a running value that starts at 50 and adds the growth at each level,
// with a point gained per hundred reached. Growth 45 goes 95, 140, 185, 230, so points fall at
// levels 2 and 4. Growth 150 goes 200, 350, 500, which gives 2, 1, 2. Negative growths count the
// hundreds downward: -50 goes 0, -50, -100, -150 and loses when it first passes below 0 and below
// -100.
TEST_F(UnitRulesTest, FixedGainsFollowTheRunningValueFromHalfWay) {
  struct Case {
    int growth;
    std::vector<int> per_level;  // STR change at levels 1, 2, ...
  };
  const std::vector<Case> cases = {
      {100, {1, 1, 1, 1, 1}},
      {0, {0, 0, 0, 0, 0}},
      {45, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1}},
      {50, {1, 0, 1, 0, 1}},
      {150, {2, 1, 2, 1}},
      {-50, {0, -1, 0, -1}},   // the mirror: loses at even levels
      {-150, {-1, -2, -1, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.growth);
    // A row holds HP, STR and DEF in that order. HP and DEF have no growth, so the row comparison
    // also proves that they stay still.
    auto unit = unit_with({20, 15, 5}, {0, c.growth, 0});
    for (std::size_t i = 0; i < c.per_level.size(); ++i) {
      const int level = static_cast<int>(i) + 1;
      // The method name is matched without regard to case: "fixed" works here and "Fixed"
      // elsewhere.
      EXPECT_EQ(row(get_next_level_up(*unit, level, "fixed")), (Row{0, c.per_level[i], 0})) << "level " << level;
    }
    // The stats stay as they were through the loop, so each level's result depends on the level
    // number and not on earlier calls.
    EXPECT_EQ(unit->stats.get("STR"), 15) << "a level-up alone changes no stat";
  }
}

TEST_F(UnitRulesTest, RandomDrawsPerUnitAndLevelAndFallsBackToOnePick) {
  // Seed 0, unit "abc", level 1 draws 9, 93, 51 (and 14909 for a pick).
  struct Case {
    const char* name;
    Row stats;
    Row growths;
    Row expected;
  };
  // A draw below the growth gains a point: against 50, 9 hits while 93 and 51 miss. With growths
  // of 5 all three miss, and the pick 14 falls in the last stretch of the weights, 0-4 for HP, 5-9
  // for STR and 10-14 for DEF. A growth of 250 is two sure points and an even chance of a third,
  // which misses here.
  const std::vector<Case> cases = {
      {"one draw per stat", {20, 10, 10}, {50, 50, 50}, {1, 0, 0}},
      {"every draw misses: one pick by weight (14909 mod 15 = 14)", {20, 10, 10}, {5, 5, 5}, {0, 0, 1}},
      {"every draw misses and no stat has room", {40, 30, 30}, {5, 5, 5}, {0, 0, 0}},
      {"250 gains twice for certain", {20, 10, 10}, {0, 250, 0}, {0, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto unit = unit_with(c.stats, c.growths);
    EXPECT_EQ(row(get_next_level_up(*unit, 1, "Random")), c.expected);
    // The draws depend on the seed, the unit and the level, not on a stream that moves on, so
    // asking twice must not change the answer.
    EXPECT_EQ(row(get_next_level_up(*unit, 1, "Random")), c.expected) << "the same draws again";
  }
}

TEST_F(UnitRulesTest, EveryMethodKeepsTheStatBetweenZeroAndItsCap) {
  struct Case {
    const char* method;
    Row stats;
    Row growths;
    Row expected;
  };
  // The caps here are 40 for HP and 30 for STR and DEF. The change is cut to the room left, so a
  // stat above its cap is pulled back even with growth 0: 33 gives -3. Downward the limit is the
  // stat itself: growth -300 would take 3 points, but a STR of 1 can lose just 1.
  const std::vector<Case> cases = {
      {"Fixed", {40, 30, 30}, {100, 100, 100}, {0, 0, 0}},   // at the caps
      {"Lucky", {40, 30, 30}, {100, 100, 100}, {0, 0, 0}},
      {"Random", {40, 30, 30}, {100, 100, 100}, {0, 0, 0}},
      {"Dynamic", {40, 30, 30}, {100, 100, 100}, {0, 0, 0}},
      {"Bexp", {40, 30, 30}, {100, 100, 100}, {0, 0, 0}},
      {"Fixed", {39, 29, 10}, {200, 200, 0}, {1, 1, 0}},      // +2 with room for 1
      {"Fixed", {20, 33, 10}, {0, 0, 0}, {0, -3, 0}},         // 3 above the cap
      {"Lucky", {20, 33, 10}, {0, 100, 0}, {0, -3, 0}},
      {"Fixed", {20, 1, 10}, {0, -300, 0}, {0, -1, 0}},       // never below 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    auto unit = unit_with(c.stats, c.growths);
    EXPECT_EQ(row(get_next_level_up(*unit, 1, c.method)), c.expected);
  }
}

// Lucky rounds the growth up to whole hundreds: 1 gives 1, 101 gives 2, -99 gives 0 and -100 gives
// -1. With negative_growths off, a growth below 0 changes nothing under the methods tried here.
TEST_F(UnitRulesTest, LuckyAndNegativeGrowths) {
  struct Case {
    const char* method;
    int growth;
    bool negative_growths;
    std::vector<int> per_level;
  };
  const std::vector<Case> cases = {
      {"Lucky", 1, true, {1, 1, 1}},
      {"Lucky", 101, true, {2, 2, 2}},
      {"Lucky", -99, true, {0, 0, 0}},
      {"Lucky", -100, true, {-1, -1, -1}},
      {"Lucky", -100, false, {0, 0, 0}},
      {"Fixed", -150, false, {0, 0, 0}},
      {"Random", -100, false, {0, 0, 0}},
      {"Dynamic", -100, false, {0, 0, 0}},
      {"Random", -100, true, {-1, -1, -1}},
      {"Dynamic", -100, true, {-1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.method << " " << c.growth << " negative_growths " << c.negative_growths);
    // Set anew for each case, since the cases switch it on and off and a value left from the one
    // before would change the result.
    set_constant("negative_growths", c.negative_growths);
    auto unit = unit_with({20, 15, 10}, {0, c.growth, 0});
    for (std::size_t i = 0; i < c.per_level.size(); ++i)
      EXPECT_EQ(get_next_level_up(*unit, static_cast<int>(i) + 1, c.method).get("STR"), c.per_level[i]);
  }
}

TEST_F(UnitRulesTest, DynamicGrowthPointsKeepTheirFractionsInTheUnitAndItsSave) {
  auto unit = unit_with({20, 10, 10}, {0, 45, 0});
  // The test does not fix whether the draw hits. The gain in the row tells which of the two point
  // changes to expect.
  const Row first = row(get_next_level_up(*unit, 1, "Dynamic"));
  const double points = unit->growth_points.get("STR");
  // A hit lowers the points by (100 - 45) / 10, a miss raises them by 45 / 10.
  EXPECT_DOUBLE_EQ(points, first[1] == 1 ? -5.5 : 4.5);
  // The default of 0.0 lets this pass whether HP has no entry or an entry of zero.
  EXPECT_EQ(unit->growth_points.get("HP", 0.0), 0.0) << "a stat without growth draws nothing";

  // Both possible values end in a half, so a save that kept whole numbers would fail here.
  const auto restored = UnitObject::restore(unit->save(), game().registries());
  EXPECT_DOUBLE_EQ(restored->growth_points.get("STR"), points);
}

TEST_F(UnitRulesTest, BexpGivesUpToThreePointsByWeight) {
  struct Case {
    const char* name;
    Row stats;
    Row growths;
    Row expected;
  };
  // Each point takes up to 100 from the weight of its stat: 250 goes to 150, 50 and 0, which makes
  // three points. At STR 29 the first point reaches the cap of 30, and the 150 still left is
  // dropped.
  const std::vector<Case> cases = {
      {"a weight of 100 is spent by one point", {20, 10, 10}, {0, 100, 0}, {0, 1, 0}},
      {"250 gives three points", {20, 10, 10}, {0, 250, 0}, {0, 3, 0}},
      {"reaching the cap ends the stat's weight", {20, 29, 10}, {0, 250, 0}, {0, 1, 0}},
      {"negative growths are ignored", {20, 10, 10}, {0, -100, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto unit = unit_with(c.stats, c.growths);
    EXPECT_EQ(row(get_next_level_up(*unit, 1, "BEXP")), c.expected);
  }
}

TEST_F(UnitRulesTest, TheMethodComesFromTheCallerTheModeOrTheEnemyConstant) {
  choose_mode("Dynamic");
  auto player = unit_with({20, 10, 10}, {0, 0, 0});
  auto enemy = unit_with({20, 10, 10}, {0, 0, 0}, "e", "enemy");
  // A method passed by the caller wins over the mode, and comes back in its standard spelling
  // whatever case was used.
  EXPECT_EQ(get_leveling_method(*player, "bexp"), "Bexp");
  EXPECT_EQ(get_leveling_method(*player), "Dynamic");
  EXPECT_EQ(get_leveling_method(*enemy), "Dynamic") << "\"Match\" by default";
  // The constant is read for the enemy unit alone; the player unit still follows the mode.
  set_constant("enemy_leveling", "Lucky");
  EXPECT_EQ(get_leveling_method(*enemy), "Lucky");
  EXPECT_EQ(get_leveling_method(*player), "Dynamic");
}

TEST_F(UnitRulesTest, UnknownMethodsAndUnchosenOptions) {
  auto unit = unit_with({20, 10, 10}, {100, 100, 100});
  {
    // An unknown name gives a row of zeros and a log entry, not an exception. The block ends this
    // capture before the counts below begin.
    test::LogCapture log;
    EXPECT_EQ(row(get_next_level_up(*unit, 1, "Psychic")), (Row{0, 0, 0}));
    EXPECT_TRUE(log.contains("Could not find level_up method matching Psychic"));
  }
  // This option leaves the choice open, so there is no growth method to run. The levels are then
  // worked out as Fixed, where growth 100 gives one point per level.
  choose_mode("Player Choice");
  test::LogCapture log;
  EXPECT_EQ(row(auto_level(*unit, 1, 3)), (Row{3, 3, 3})) << "levels as Fixed";
  // Three levels are gained but the warning comes once, so it is not repeated for each level.
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(UnitRulesTest, AutoLevelSumsLevelsFromTheStatsBeforeAndFillsTheGauges) {
  auto unit = unit_with({20, 28, 10}, {100, 100, 0});
  // Nearly empty on purpose: a gauge that merely rose with the maximum would end at 6, not 25.
  unit->current_hp = 1;
  // Growth 100 over five levels gives 5 points. HP has room for them, while STR stops at 30 and so
  // reports the 2 it really gained.
  EXPECT_EQ(row(auto_level(*unit, 1, 5, "Fixed")), (Row{5, 2, 0})) << "STR was 2 below its cap";
  EXPECT_EQ(unit->stats.get("STR"), 30);
  EXPECT_EQ(unit->stats.get("HP"), 25);
  EXPECT_EQ(unit->get_hp(), 25) << "HP filled to the new maximum";

  // Levels 9, 8 and 7 come off: growth 50 gained at 9 and 7, 45 at 8.
  auto down = unit_with({20, 10, 10}, {0, 50, 45});
  // Going down from 10 starts with level 9, the one that led to 10. Each level removed takes back
  // what Fixed gives at that level.
  EXPECT_EQ(row(auto_level(*down, 10, -3, "Fixed")), (Row{0, -2, -1}));
  EXPECT_EQ(down->stats.get("STR"), 8);
}

TEST_F(UnitRulesTest, DifficultyAutoLevelUsesOnlyTheModesGrowthBonus) {
  // The mode names Random, yet the rows below are the Fixed pattern. The unit's own growths of 100
  // would add a point per level if they counted.
  choose_mode("Random", R"(, "player_growths": {"STR": 50, "DEF": -50})");
  auto unit = unit_with({20, 10, 10}, {100, 100, 100});
  unit->current_hp = 3;
  // Fixed on the bonus alone: +50 gains at 1 and 3, -50 loses at 2 and 4.
  EXPECT_EQ(row(difficulty_auto_level(*unit, 1, 4)), (Row{0, 2, -2}));
  EXPECT_EQ(unit->get_hp(), 20);
  // Lowered again, because the call above filled HP and the next check would pass without doing
  // anything.
  unit->current_hp = 3;
  EXPECT_EQ(row(difficulty_auto_level(*unit, 1, 0)), (Row{0, 0, 0}));
  EXPECT_EQ(unit->get_hp(), 20) << "filled even with no level";
}

TEST_F(UnitRulesTest, GrowthRateAddsSkillsClassAndDifficulty) {
  // The unit built below is of this class, so its growth rate picks up the 10.
  db().classes.get("Knight")->growth_bonus.set("STR", 10);
  choose_mode("Fixed", R"(, "player_growths": {"STR": 5})");
  auto unit = unit_with({20, 10, 10}, {0, 40, 0});
  // 40 from the unit, 10 from the class and 5 from the mode.
  EXPECT_EQ(growth_rate(*unit, "STR"), 55);
  EXPECT_EQ(difficulty_growth_rate(*unit, "STR"), 5);
  EXPECT_EQ(base_growth_rate(*unit, "STR"), 40);
  EXPECT_EQ(growth_contribution(*unit, "STR"), (NidMap<int>{{"Base Value", 40}, {"Class Bonus", 10}, {"Difficulty Bonus", 5}}));
  EXPECT_EQ(growth_contribution(*unit, "DEF"), (NidMap<int>{{"Base Value", 0}})) << "bonuses of 0 are left out";
  // With this constant the class bonus is folded into the base, 40 + 10 = 50, and its own entry
  // disappears. The mode's 5 stays apart in both formats.
  set_constant("alt_growth_format", true);
  EXPECT_EQ(base_growth_rate(*unit, "STR"), 50);
  EXPECT_EQ(growth_contribution(*unit, "STR"), (NidMap<int>{{"Base Value", 50}, {"Difficulty Bonus", 5}}));
}

TEST_F(UnitRulesTest, StatChangesMoveTheGaugesWithTheirMaxima) {
  struct Case {
    const char* name;
    int hp_change;
    bool increase_current;
    int expected_hp;
  };
  // The maximum starts at 20 and current HP at 15. With +3 and the flag both rise by 3. With -10
  // the maximum becomes 10 and current HP is cut to it; subtracting the change instead would leave
  // 5.
  const std::vector<Case> cases = {
      {"a risen maximum raises current HP with the flag", 3, true, 18},
      {"and not without it", 3, false, 15},
      {"a lower maximum lowers current HP to it", -10, true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto unit = unit_with({20, 10, 10}, {0, 0, 0});
    unit->current_hp = 15;
    apply_stat_changes(*unit, NidMap<int>{{"HP", c.hp_change}, {"STR", 25}}, c.increase_current);
    EXPECT_EQ(unit->get_hp(), c.expected_hp);
    EXPECT_EQ(unit->stats.get("STR"), 35) << "no cap check";
  }
  auto unit = unit_with({20, 10, 10}, {10, 20, 30});
  apply_growth_changes(*unit, NidMap<int>{{"STR", 5}, {"DEF", -30}});
  // Changes are added to the growths held: 20 + 5 = 25 and 30 - 30 = 0. DEF keeps its entry at 0,
  // and HP, which was not named, is untouched.
  EXPECT_EQ(unit->growths, (NidMap<int>{{"HP", 10}, {"STR", 25}, {"DEF", 0}}));
}

}  // namespace
}  // namespace qv
