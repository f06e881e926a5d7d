/*
 * Runs item hooks through item_system on items with no components, with their own, with a parent's
 * and with ones lent by a skill. A null unit limits the answers to the item side, while a unit
 * with a lending skill adds the lent components after the item's own. Results show how answers
 * combine, and the fixture's call log shows the order and the item each component was given.
 */
#include <gtest/gtest.h>

#include "engine/component_system/hook_fixture.h"

namespace qv::test {
namespace {

using ItemDispatchTest = HookTest;

TEST_F(ItemDispatchTest, AnItemWithoutComponentsGivesEmptyResultsAndDefaults) {
  const auto bare = item("Stone");
  const auto alden = unit("Alden");
  // Each default is checked without a unit and with one that has no skills, so it cannot depend on
  // a unit being there.
  for (UnitObject* owner : {static_cast<UnitObject*>(nullptr), alden.get()}) {
    EXPECT_FALSE(item_system::is_weapon(owner, bare.get()));
    EXPECT_TRUE(item_system::tradeable(owner, bare.get()));
    EXPECT_EQ(item_system::num_targets(owner, bare.get()), 1);
    EXPECT_EQ(item_system::minimum_range(owner, bare.get()), 0);
    EXPECT_EQ(item_system::maximum_range(owner, bare.get()), 0);
    EXPECT_EQ(item_system::modify_damage(owner, bare.get()), Value(0));
    // The neutral value of a product, where the sum above starts from 0.
    EXPECT_EQ(item_system::modify_weapon_triangle(owner, bare.get()), Value(1.0));
    EXPECT_TRUE(item_system::target_icon(owner, bare.get(), nullptr).empty());
    EXPECT_EQ(item_system::weapon_type(owner, bare.get()), std::nullopt);
    EXPECT_EQ(item_system::show_item_name_in_help_dlg(owner, bare.get()), false);
    EXPECT_FALSE(item_system::item_uses_display(owner, bare.get()).has_value());
  }
  // No item at all asks nobody.
  EXPECT_EQ(item_system::num_targets(nullptr, nullptr), 1);
  EXPECT_TRUE(item_system::get_all_components(nullptr, nullptr).empty());
}

TEST_F(ItemDispatchTest, AnAnswerReplacesTheDefaultEvenWhenItIsZeroOrNothing) {
  const auto zero = item("Zero", {make_component<AnswersNumTargets>(0)});
  // The default is 1, so a 0 here proves that the component was heard rather than taken for
  // silent.
  EXPECT_EQ(item_system::num_targets(nullptr, zero.get()), 0);
  const auto silent = item("Silent", {make_component<SilentHelpName>()});
  EXPECT_EQ(item_system::show_item_name_in_help_dlg(nullptr, silent.get()), std::nullopt);
  // Nothing in a sum is skipped with a warning; the others still add.
  const auto sum = item("Sum", {make_component<AddsDamage>(2), make_component<AddsDamage>(0.5)});
  EXPECT_EQ(item_system::modify_damage(nullptr, sum.get()), Value(2.5));
}

TEST_F(ItemDispatchTest, ParentRowsAskTheParentItemOnceWithTheParentInPlace) {
  const auto parent = item("Parent", {make_component<NoAlert>(), make_component<EquipCounter>("P")});
  const auto sub = item("Sub", {make_component<EquipCounter>("S1"), make_component<EquipCounter>("S2")});
  nest(parent, sub);
  // The sub-item has no NoAlert of its own, so the false can only come from the parent; the item
  // without a parent keeps the default true.
  EXPECT_FALSE(item_system::alerts_when_broken(nullptr, sub.get()));
  EXPECT_TRUE(item_system::alerts_when_broken(nullptr, item("Alone").get()));

  item_system::on_equip_item(unit("Alden").get(), sub.get());
  // The sub-item's components run first, in their order, and see the sub-item. The parent's run
  // once, not once per sub-item component, and see the parent.
  EXPECT_EQ(hook_calls(), (std::vector<std::string>{"S1.on_equip_item@Sub", "S2.on_equip_item@Sub",
                                                    "P.on_equip_item@Parent"}));
  // A row without the parent flag asks the sub-item's own components only.
  const auto typed_parent = item("Typed", {make_component<TypeOf>("Axe")});
  // Has no components, so a lookup that reached the parent would show up as Axe.
  const auto typed_sub = item("Plain");
  nest(typed_parent, typed_sub);
  EXPECT_EQ(item_system::weapon_type(nullptr, typed_sub.get()), std::nullopt);
}

TEST_F(ItemDispatchTest, ComponentsLentByASkillAnswerAfterTheItemsOwn) {
  const auto sword = item("Sword", {make_component<TypeOf>("Sword")});
  const auto alden = unit("Alden");
  auto lender = make_component<Lender>();
  lender->lent = {make_component<TypeOf>("Lance")};
  alden->add_skill(skill("Lancer", {lender}));

  // The last answer wins for this hook, so Lance shows that the lent component comes after the
  // item's own.
  EXPECT_EQ(item_system::weapon_type(alden.get(), sword.get()), "Lance");
  EXPECT_EQ(item_system::weapon_type(nullptr, sword.get()), "Sword");
  // One component of its own plus one lent.
  EXPECT_EQ(item_system::get_all_components(alden.get(), sword.get()).size(), 2u);
}

TEST_F(ItemDispatchTest, StatChangeSumsOwnAndLentMapsUnderTheItemsName) {
  const auto alden = unit("Alden");
  auto lender = make_component<Lender>();
  // A list of pairs here and a dict on the shield below, so both forms of the map are read and
  // summed together.
  lender->lent = {make_component<ItemBonus>(Value::list({Value::list({"DEF", 1})}))};
  alden->add_skill(skill("Warding", {lender}));
  const auto shield = item("Shield", {make_component<ItemBonus>(Value::dict({{"DEF", 2}, {"SPD", -1}}))});

  // 2 from the shield plus 1 from the lent component; SPD is only in the shield's map and LCK in
  // neither.
  EXPECT_EQ(item_system::stat_change(*alden, *shield, "DEF"), 3);
  EXPECT_EQ(item_system::stat_change(*alden, *shield, "SPD"), -1);
  EXPECT_EQ(item_system::stat_change(*alden, *shield, "LCK"), 0);
  // The lent 1 is credited to the item too, not to the skill that lends it. A stat nobody changes
  // leaves no entry at all.
  EXPECT_EQ(item_system::stat_change_contribution(*alden, *shield, "DEF"), (NidMap<int>{{"Shield", 3}}));
  EXPECT_TRUE(item_system::stat_change_contribution(*alden, *shield, "LCK").empty());
}

}  // namespace
}  // namespace qv::test
