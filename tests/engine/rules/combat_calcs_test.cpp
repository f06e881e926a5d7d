// The combat-figure seam: until the combat rules are installed every figure
// answers nothing (an avoid of 0, no counterattack), so the screens write
// "--"; an installed calculator answers until it is taken away again.

#include <gtest/gtest.h>

#include <memory>

#include "engine/objects/model_fixture.h"
#include "engine/rules/combat_calcs.h"
#include "harness/singletons.h"
#include "harness/table_combat_calcs.h"

namespace qv::test {
namespace {

// An installed calculator outlives the test body, so it is taken away here, which also covers a
// test that an assertion ends early.
class CombatCalcsTest : public ModelTest {
 protected:
  void TearDown() override {
    reset_singletons();
    ModelTest::TearDown();
  }
};

TEST_F(CombatCalcsTest, NullCalculatorAnswersNothingAndAnInstalledOneAnswersUntilRemoved) {
  auto alden = make_unit("Alden");
  auto bern = make_unit("Bern");
  ItemObject sword("Iron Sword", "Iron Sword", "");

  // Fetches the calculator anew on every call, because installing another one replaces it. The ten
  // entries have a fixed order that the expected lists below repeat, so a new figure has to be
  // added in all three places.
  const auto figures = [&] {
    const CombatCalcs& calcs = combat_calcs();
    return std::vector<std::optional<int>>{
        calcs.damage(*alden, &sword),
        calcs.accuracy(*alden, &sword),
        calcs.crit_accuracy(*alden, &sword),
        calcs.attack_speed(*alden, &sword),
        calcs.compute_damage(*alden, *bern, &sword, nullptr, "attack", {0, 0}),
        calcs.compute_assist_damage(*alden, *bern, &sword, nullptr, "attack", {0, 0}),
        calcs.compute_hit(*alden, *bern, &sword, nullptr, "attack", {0, 0}),
        calcs.compute_crit(*alden, *bern, &sword, nullptr, "attack", {0, 0}),
        calcs.compute_attack_phases(*alden, bern.get(), &sword, nullptr, "attack", {0, 0}),
        calcs.compute_multiattacks(*alden, bern.get(), &sword, "attack", {0, 0}),
    };
  };
  const std::vector<std::optional<int>> nothing(10, std::nullopt);
  EXPECT_EQ(figures(), nothing);
  EXPECT_EQ(combat_calcs().avoid(*alden, &sword), 0);
  EXPECT_FALSE(combat_calcs().compute_advantage(*alden, *bern, &sword, nullptr, true));
  EXPECT_FALSE(combat_calcs().can_counterattack(*alden, &sword, *bern, nullptr));
  EXPECT_EQ(resolve_weapon(nullptr), nullptr);
  EXPECT_EQ(resolve_weapon(alden.get()), nullptr);

  auto table = std::make_unique<TableCombatCalcs>();
  // Read against the answers below, the row holds damage 5, accuracy 90, crit 3, avoid 7 and
  // attack speed 11.
  table->items["Iron Sword"] = {5, 90, 3, 7, 11};
  // Keyed by the attacker's name. The 1.0 is the advantage given when the last argument is true;
  // the empty value after it is why asking with false gives nothing.
  table->strikes["Alden"] = {8, 4, 75, 12, 2, 2, 1.0, std::nullopt, false};
  // The row is Bern's, since Bern is the one who would strike back.
  table->strikes["Bern"].can_counter = true;
  const TableCombatCalcs& installed = *table;
  install_combat_calcs(std::move(table));
  const std::vector<std::optional<int>> answered{5, 90, 3, 11, 8, 4, 75, 12, 2, 2};
  EXPECT_EQ(figures(), answered);
  EXPECT_EQ(combat_calcs().avoid(*alden, &sword), 7);
  EXPECT_EQ(combat_calcs().compute_advantage(*alden, *bern, &sword, nullptr, true)->modification, 1.0);
  EXPECT_FALSE(combat_calcs().compute_advantage(*alden, *bern, &sword, nullptr, false));
  EXPECT_TRUE(combat_calcs().can_counterattack(*alden, &sword, *bern, nullptr));
  // figures() ran once on the table, so exactly one hit question was recorded.
  ASSERT_EQ(installed.asked("hit").size(), 1u);
  EXPECT_EQ(installed.asked("hit")[0].target, "Bern");

  install_combat_calcs(nullptr);
  EXPECT_EQ(figures(), nothing);
}

}  // namespace
}  // namespace qv::test
