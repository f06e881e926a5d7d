// Spending bonus experience: the price of a level for a unit, the uneven
// steps that add up to it, and the pending figures that only a commit
// makes real.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/base/bexp_ledger.h"
#include "harness/demo_game.h"

namespace qv {
namespace {

// The costs of the first steps from 0 experience and the experience
// reached once the pool runs dry or the level is full.
struct Spend {
  std::vector<int> costs;
  std::vector<int> gains;
};
Spend spend(int needed, int pool, std::size_t steps) {
  BexpLedger ledger(pool, 0, needed);
  Spend out;
  for (std::size_t i = 0; i < steps; ++i) {
    const int before_bexp = ledger.new_bexp();
    const int before_exp = ledger.new_exp();
    if (!ledger.add_step()) break;
    out.costs.push_back(before_bexp - ledger.new_bexp());
    out.gains.push_back(ledger.new_exp() - before_exp);
  }
  return out;
}

TEST(BexpLedgerTest, StepsFollowTheLineToTheLevelsPrice) {
  struct Case {
    int needed;
    std::vector<int> first_costs;
    std::vector<int> first_gains;
  };
  const std::vector<Case> cases{
      {100, {1, 1, 1, 1}, {1, 1, 1, 1}},
      {150, {1, 2, 1, 2}, {1, 1, 1, 1}},
      {120, {1, 1, 1, 1, 2}, {1, 1, 1, 1, 1}},
      {250, {2, 3, 2, 3}, {1, 1, 1, 1}},
      {50, {1, 1, 1}, {2, 2, 2}},
      {1, {1}, {100}},
  };
  for (const Case& c : cases) {
    const Spend s = spend(c.needed, 100000, c.first_costs.size());
    EXPECT_EQ(s.costs, c.first_costs) << c.needed;
    EXPECT_EQ(s.gains, c.first_gains) << c.needed;
  }
  // A whole level costs exactly its price.
  for (int needed : {100, 150, 120, 250, 50, 1}) {
    BexpLedger ledger(100000, 0, needed);
    ledger.to_next_level();
    EXPECT_EQ(ledger.new_exp(), 100) << needed;
    EXPECT_EQ(100000 - ledger.new_bexp(), needed) << needed;
  }
  // 30: three or four a point, and it stops short at 99 after 30 points.
  BexpLedger thirty(100000, 0, 30);
  thirty.to_next_level();
  EXPECT_EQ(thirty.new_exp(), 99);
  EXPECT_EQ(100000 - thirty.new_bexp(), 30);
  for (int gain : spend(30, 100000, 40).gains) EXPECT_TRUE(gain == 3 || gain == 4) << gain;
}

TEST(BexpLedgerTest, PendingFiguresMoveOnlyWithinThePoolAndTheStart) {
  BexpLedger poor(1, 0, 150);
  EXPECT_TRUE(poor.add_step());
  EXPECT_FALSE(poor.add_step()) << "the next step costs 2";
  poor.to_next_level();
  EXPECT_EQ(poor.new_exp(), 1);
  EXPECT_EQ(poor.new_bexp(), 0);

  // From 5 experience: back steps never pass the start, even where the
  // steps are uneven.
  BexpLedger ledger(20, 5, 30);
  EXPECT_FALSE(ledger.remove_step());
  EXPECT_FALSE(ledger.reset());
  ASSERT_TRUE(ledger.add_step());
  ASSERT_TRUE(ledger.add_step());
  while (ledger.remove_step()) {
  }
  EXPECT_EQ(ledger.new_exp(), 5);
  EXPECT_EQ(ledger.new_bexp(), 20);
  ledger.add_step();
  EXPECT_TRUE(ledger.reset());
  EXPECT_EQ(ledger.new_exp(), 5);
  EXPECT_EQ(ledger.new_bexp(), 20);

  // At 100 a step is allowed and buys nothing.
  BexpLedger full(1000, 0, 100);
  full.to_next_level();
  EXPECT_TRUE(full.add_step());
  EXPECT_EQ(full.new_exp(), 100);
  EXPECT_EQ(full.new_bexp(), 900);

  // Committing a whole level starts the next at 0; a part keeps its place.
  EXPECT_EQ(full.commit(), 100);
  EXPECT_EQ(full.original_exp(), 0);
  EXPECT_EQ(full.new_exp(), 0);
  EXPECT_EQ(full.original_bexp(), 900);
  EXPECT_EQ(full.commit(), 0) << "nothing pending";
  full.add_step();
  EXPECT_EQ(full.commit(), 1);
  EXPECT_EQ(full.original_exp(), 1);
  EXPECT_FALSE(full.remove_step()) << "the commit is the new start";
}

class BexpPriceTest : public test::DemoFixture {};

TEST_F(BexpPriceTest, ALevelCostsFiftyAnInternalLevelPlusFifty) {
  g.build_new();
  g.start_level("1");
  const auto brisa = g.get_unit("Brisa");
  ASSERT_TRUE(brisa);
  EXPECT_EQ(determine_needed_bexp(*brisa), 150) << "level 2, tier 1";

  // Level 3 of a second tier over a first of maximum level 20.
  Klass paladin = *db().classes.get("Cavalier");
  paladin.nid = "Paladin";
  paladin.tier = 2;
  paladin.promotes_from = "Cavalier";
  db().classes.append(std::move(paladin));
  const auto corvin = g.get_unit("Corvin");
  ASSERT_TRUE(corvin);
  corvin->klass = "Paladin";
  corvin->level = 3;
  EXPECT_EQ(determine_needed_bexp(*corvin), 1200);
}

}  // namespace
}  // namespace qv
