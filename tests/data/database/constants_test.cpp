/*
 * Checks the constant catalogs: the built-in tables supply rows and defaults, a saved list of nid
 * and value pairs is laid over them, and values are read back by nid, as an item total or as an
 * on/off flag. Each test builds its own catalogs from the default tables, so a change in one
 * cannot reach another. Reading an unknown nid throws, while restoring one is ignored.
 */
#include "data/database/constants.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace qv {
namespace {

TEST(Constants, TablesHoldEveryRowWithItsDefault) {
  const ConstantCatalog constants(default_constants());
  // Must hold before index 98, the last of 99 rows, is read below.
  ASSERT_EQ(constants.size(), 99u);
  EXPECT_EQ(constants[0].nid, "num_items");
  EXPECT_EQ(constants[98].nid, "heal_min");
  EXPECT_EQ(constants.value("title"), Value("Quorvane Game"));
  EXPECT_EQ(constants.value("game_nid"), Value("QV"));
  EXPECT_EQ(constants.value("music_game_over"), Value("Game Over"));
  EXPECT_TRUE(constants.value("music_main").is_none());
  // Fraction defaults stay fractions, whole ones whole.
  EXPECT_EQ(constants.value("exp_magnitude"), Value(10.0));
  EXPECT_EQ(constants.value("boss_bonus"), Value(40));
  EXPECT_EQ(constants.get("enemy_leveling")->attr,
            ConstantAttr(std::vector<std::string>{"Random", "Fixed", "Dynamic", "Lucky", "Bexp", "Match"}));
  EXPECT_EQ(constants.get("roam_dir_anim")->name, "If \"Keep Direction\" enabled, stop pose will animate.");
  EXPECT_EQ(constants.total_items(), 5);

  const ConstantCatalog support(default_support_constants());
  ASSERT_EQ(support.size(), 18u);
  EXPECT_EQ(support.value("bonus_method"), Value("Use Average of Affinity Bonuses"));
  EXPECT_EQ(support.get("bonus_range")->tag, "other");
  EXPECT_EQ(support.get("rank_limit_per_chapter")->tag, "limit");
  EXPECT_EQ(support.get("chapter_points")->tag, "growth");
}

TEST(Constants, RestoreLaysPairsOverInPlaceAndIgnoresUnknownNids) {
  ConstantCatalog constants(default_constants());
  constants.restore(Value::list({Value::list({"num_accessories", 2}), Value::list({"bogus", 1}),
                                 Value::list({"music_game_over", Value()}), Value::list({"crit", "other"})}));
  // The total adds accessories to items: the default 5 plus the restored 2.
  EXPECT_EQ(constants.total_items(), 7);
  // A stored null replaces the default "Game Over"; it does not mean "keep the default", as it
  // does for a component.
  EXPECT_TRUE(constants.value("music_game_over").is_none());
  EXPECT_EQ(constants.value("crit"), Value("other"));  // stored as is, not converted
  EXPECT_FALSE(constants.contains("bogus"));
  try {
    constants.value("bogus");
    FAIL() << "expected an error";
  } catch (const std::out_of_range& error) {
    EXPECT_EQ(std::string(error.what()), "No such Constant bogus");
  }

  // A later list that lacks a constant keeps what the earlier one set.
  constants.restore(Value::list({Value::list({"num_items", 4})}));
  // 4 items from this list plus the 2 accessories kept from the earlier one.
  EXPECT_EQ(constants.total_items(), 6);

  // save then restore gives the same pairs in the same order.
  const Value saved = constants.save();
  ConstantCatalog again(default_constants());
  again.restore(saved);
  EXPECT_EQ(again.save(), saved);
}

TEST(Constants, BoolTruthRule) {
  struct Case {
    Value value;
    bool on;
  };
  // False, zero, null and empty text are off and the rest is on. An empty list is on, unlike in
  // Python, and so is a negative fraction.
  const Case cases[] = {
      {false, false}, {0, false},      {0.0, false},          {Value(), false},     {"", false},
      {true, true},   {1, true},       {"other", true},       {Value::list(), true}, {-0.5, true},
  };
  ConstantCatalog constants(default_constants());
  for (const Case& c : cases) {
    constants.get("convoy_on_death")->set_value(c.value);
    EXPECT_EQ(constants.is_on("convoy_on_death"), c.on) << c.value.repr();
  }
  // A mistyped nid throws instead of passing for a flag that is off.
  EXPECT_THROW(constants.is_on("nope"), std::out_of_range);
}

}  // namespace
}  // namespace qv
