#include <gtest/gtest.h>

#include "data/database/lending_census.h"
#include "engine/component_system/hook_fixture.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

using SkillDispatchTest = HookTest;

TEST_F(SkillDispatchTest, AnInactiveSkillAnswersOnlyThroughIgnoringComponentsAndUnconditionalMethods) {
  const auto alden = unit("Alden");
  alden->add_skill(skill("K", {make_component<Gate>(), make_component<Sight>(2), make_component<AlwaysSight>(1),
                               make_component<Upkeeper>()}));
  ActionList actions;
  PlaybackList playback;

  EXPECT_EQ(skill_system::sight_range(*alden), Value(1));
  skill_system::on_upkeep(actions, playback, *alden);
  EXPECT_EQ(hook_calls(), std::vector<std::string>{"upkeeper.on_upkeep_unconditional"});

  // The memo holds the closed gate until the epoch changes.
  Gate::open = true;
  EXPECT_EQ(skill_system::sight_range(*alden), Value(1));
  epoch::alter_state();
  hook_calls().clear();
  EXPECT_EQ(skill_system::sight_range(*alden), Value(3));
  skill_system::on_upkeep(actions, playback, *alden);
  EXPECT_EQ(hook_calls(), (std::vector<std::string>{"upkeeper.on_upkeep", "upkeeper.on_upkeep_unconditional"}));
}

TEST_F(SkillDispatchTest, TheConditionIsAskedOncePerEpochAndArgumentList) {
  const auto alden = unit("Alden");
  const auto gated = skill("K", {make_component<Gate>()});
  alden->add_skill(gated);
  const auto sword = item("Sword");
  Gate::asked = 0;
  for (int i = 0; i < 3; ++i) skill_system::condition(*gated, *alden);
  EXPECT_EQ(Gate::asked, 1);
  skill_system::condition(*gated, *alden, sword.get());
  EXPECT_EQ(Gate::asked, 2);
  epoch::alter_state();
  skill_system::condition(*gated, *alden);
  EXPECT_EQ(Gate::asked, 3);
  // A skill without a condition is active and takes no memo room.
  EXPECT_TRUE(skill_system::condition(*skill("Plain"), *alden));
}

TEST_F(SkillDispatchTest, LendingIsGuardedAgainstItsOwnConditionAndReleasedWhenTheConditionFails) {
  const auto alden = unit("Alden");
  alden->equipped_weapon = item("Stick");
  auto lender = make_component<Lender>();
  lender->lent = {make_component<WeaponFlag>()};
  alden->add_skill(skill("Armsmaster", {make_component<WeaponGate>(), lender}));

  // The condition asks is_weapon of the stick, which asks for lent
  // components again: the skill lends nothing to that inner question, so
  // the stick is no weapon and the skill is inactive.
  EXPECT_FALSE(item_system::is_weapon(alden.get(), alden->equipped_weapon.get()));
  EXPECT_FALSE(item_system::is_weapon(alden.get(), alden->equipped_weapon.get()));
  EXPECT_EQ(WeaponGate::asked, 1);
  EXPECT_TRUE(skill_system::item_override_recursion_stack().empty());

  WeaponGate::fail = true;
  epoch::alter_state();
  EXPECT_THROW(item_system::is_weapon(alden.get(), alden->equipped_weapon.get()), std::runtime_error);
  EXPECT_TRUE(skill_system::item_override_recursion_stack().empty());

  // The guard did not stay: once the stick is a weapon, the skill lends.
  WeaponGate::fail = false;
  alden->equipped_weapon = item("Blade", {make_component<WeaponFlag>()});
  epoch::alter_state();
  EXPECT_EQ(skill_system::item_override(alden.get(), alden->equipped_weapon.get()).size(), 1u);
}

// The item hooks skip looking for lenders while no lending component
// exists: one made later and put on a skill the unit already holds lends
// at once, and one still kept elsewhere (as an action keeps it for its
// reversal) is still counted after its skill has dropped it.
TEST_F(SkillDispatchTest, ALendingComponentCountsFromItsMakingUntilItsLastOwnerLetsGo) {
  const auto alden = unit("Alden");
  const auto plain = skill("Plain");
  alden->add_skill(plain);
  const auto stone = item("Stone");
  const std::size_t before = live_lending_components();
  EXPECT_FALSE(item_system::is_weapon(alden.get(), stone.get()));

  auto lender = make_component<Lender>();
  lender->lent = {make_component<WeaponFlag>()};
  EXPECT_EQ(live_lending_components(), before + 1);
  EXPECT_FALSE(item_system::is_weapon(alden.get(), stone.get()));
  plain->components.append(std::static_pointer_cast<SkillComponent>(lender));
  EXPECT_TRUE(item_system::is_weapon(alden.get(), stone.get()));

  std::shared_ptr<SkillComponent> kept = plain->components.get_shared("item_override");
  plain->components.remove_key("item_override");
  lender.reset();
  EXPECT_EQ(live_lending_components(), before + 1);
  EXPECT_FALSE(item_system::is_weapon(alden.get(), stone.get()));
  kept.reset();
  EXPECT_EQ(live_lending_components(), before);
  // Only the skill family lends: an item component of that nid is not counted.
  struct ItemOfLendingNid : ItemComponent {
    static ComponentSpec spec() { return {"ItemOfLendingNid", "item_override", {}, {}, {}, ""}; }
  };
  const auto item_side = make_component<ItemOfLendingNid>();
  EXPECT_EQ(live_lending_components(), before);
}

TEST_F(SkillDispatchTest, TheNewerSkillsLentNidWins) {
  const auto alden = unit("Alden");
  auto older = make_component<Lender>();
  older->lent = {make_component<TypeOf>("Axe"), make_component<AddsDamage>(1)};
  auto newer = make_component<Lender>();
  newer->lent = {make_component<TypeOf>("Bow"), make_component<TypeOf>("Tome")};
  alden->add_skill(skill("Old", {older}));
  alden->add_skill(skill("New", {newer}));
  const ItemComponentList lent = skill_system::item_override(alden.get(), item("Stone").get());
  ASSERT_EQ(lent.size(), 3u);
  EXPECT_EQ(lent[0]->value(), Value("Bow"));
  EXPECT_EQ(lent[1]->value(), Value("Tome"));
  EXPECT_EQ(lent[2]->nid(), "adds_damage");
  EXPECT_TRUE(skill_system::item_override(alden.get(), nullptr).empty());
}

TEST_F(SkillDispatchTest, AUnitWithoutSkillsGivesEmptyResultsAndDefaults) {
  const auto alden = unit("Alden");
  const auto vesk = unit("Vesk", "enemy");
  EXPECT_EQ(skill_system::limit_maximum_range(*alden, nullptr), 1000);
  EXPECT_EQ(skill_system::sight_range(*alden), Value(0));
  EXPECT_EQ(skill_system::unit_sprite_alpha_tint(*alden), Value(0.0));
  EXPECT_EQ(skill_system::canto_movement(*alden, nullptr), 0);
  EXPECT_EQ(skill_system::witch_warp(*alden), Positions{});
  EXPECT_EQ(skill_system::damage_formula(*alden), std::nullopt);
  EXPECT_EQ(skill_system::critical_multiplier_formula(*alden), "CRIT_MULT");
  EXPECT_EQ(skill_system::can_select(*alden), true);
  EXPECT_EQ(skill_system::can_select(*vesk), false);
  EXPECT_TRUE(skill_system::available(*alden, nullptr));
  EXPECT_FALSE(skill_system::pass_through(*alden));
}

TEST_F(SkillDispatchTest, TeamTests) {
  db().teams.restore(Value::list({Value::list({Value::dict({{"nid", "player"}}), Value::dict({{"nid", "other"}}),
                                               Value::dict({{"nid", "enemy"}})}),
                                  Value::list({Value::list({"other", "player"})})}));
  const auto alden = unit("Alden");
  const auto brisa = unit("Brisa");
  const auto ally = unit("Ally", "other");
  const auto vesk = unit("Vesk", "enemy");
  EXPECT_EQ(skill_system::check_ally(*alden, alden.get()), true);
  EXPECT_EQ(skill_system::check_ally(*alden, ally.get()), true);
  EXPECT_EQ(skill_system::check_enemy(*alden, ally.get()), false);
  EXPECT_EQ(skill_system::check_enemy(*alden, vesk.get()), true);
  EXPECT_EQ(skill_system::can_trade(*alden, brisa.get()), true);

  // Across teams no answer of check_ally makes a trade.
  alden->add_skill(skill("Friend", {make_component<AllyAnswer>(true)}));
  EXPECT_EQ(skill_system::check_ally(*alden, vesk.get()), true);
  EXPECT_EQ(skill_system::can_trade(*alden, vesk.get()), false);
  // A skill saying "not an ally" stops a trade within a team.
  const auto loner = unit("Loner");
  loner->add_skill(skill("Aloof", {make_component<AllyAnswer>(false)}));
  EXPECT_EQ(skill_system::can_trade(*loner, brisa.get()), false);
  // Either side's no_trade stops it.
  brisa->add_skill(skill("Hoarder", {make_component<NoTrade>()}));
  EXPECT_EQ(skill_system::can_trade(*alden, brisa.get()), false);
  EXPECT_EQ(skill_system::can_trade(*brisa, alden.get()), false);
}

}  // namespace
}  // namespace qv::test
