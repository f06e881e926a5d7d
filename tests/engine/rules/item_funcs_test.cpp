/*
 * Checks the inventory rules by holding real items in units and asking for reach, prices, repair,
 * slot limits and usability. unit_with builds a holder whose items keep the order of the given
 * names, so items[0] is the first name. learn and set_uses then change what the same queries
 * answer. These changes stay for the rest of a test, so the order of the expectations matters.
 * Where use depends on targets, the game's target system is replaced by a stub with a fixed
 * answer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/board/target_system.h"
#include "engine/component_system/item_system.h"
#include "engine/game/game_state.h"
#include "engine/rules/inventory_fixture.h"

namespace qv {
namespace {

using test::InventoryTest;

TEST_F(InventoryTest, RangesFollowTheItemAndTheHoldersSkills) {
  struct Case {
    const char* item;
    std::vector<std::string> skills;
    // The distances listed one by one. Staff leaves the list empty too, because its bounds are
    // compared instead.
    std::vector<int> range;
    const char* printed;
  };
  const std::vector<Case> cases = {
      {"Iron Bow", {}, {2}, "2"},
      {"Iron Bow", {"Far Shot"}, {2, 3}, "2-3"},
      {"Staff", {}, std::vector<int>{}, "1+"},  // range checked below: 1 .. 99
      {"Iron Bow", {"Short Sight"}, {}, "0"},
      {"Wild Tome", {}, {}, "0"},  // with a unit, the negative maximum is clamped to 0 first
  };
  for (const Case& c : cases) {
    // front() must not be called on an empty list, so the skill is named only when the case has
    // one.
    SCOPED_TRACE(std::string(c.item) + (c.skills.empty() ? "" : " with " + c.skills.front()));
    const auto unit = unit_with({c.item});
    for (const std::string& skill : c.skills) learn(*unit, skill);
    ItemObject& held = *unit->items.front();
    const ItemRange range = get_range(unit.get(), held);
    if (std::string(c.item) == "Staff") {
      EXPECT_EQ(range.minimum, 1);
      EXPECT_EQ(range.maximum, 99);
    } else {
      // Far Shot adds one to the bow's maximum, so 2..2 becomes 2..3 and the list gains a 3. Short
      // Sight leaves a maximum below the minimum, which gives no values.
      EXPECT_EQ(range.values(), c.range);
      EXPECT_EQ(range.empty(), c.range.empty());
    }
    // The unit is passed on purpose: Wild Tome prints 0 here, but without a unit the same item
    // prints Varies.
    EXPECT_EQ(get_range_string(unit.get(), held), c.printed);
  }
}

TEST_F(InventoryTest, AnEmptyRangeIsNeitherRangedNorCountedForTheMaximum) {
  const auto unit = unit_with({"Iron Bow", "Sword"});
  EXPECT_TRUE(is_ranged(*unit, *unit->items[0]));
  EXPECT_EQ(get_max_range(*unit), 2);

  learn(*unit, "Short Sight");  // maximum 2 - 5 clamps to 0, below the bow's minimum 2
  EXPECT_TRUE(get_range(unit.get(), *unit->items[0]).empty());
  EXPECT_FALSE(is_ranged(*unit, *unit->items[0]));
  // The skill belongs to the unit, so it shortens both items. With no usable distance left the
  // result is 0, not one of the minimums.
  EXPECT_EQ(get_max_range(*unit), 0) << "the sword's range 1..0 is empty as well";

  // The usable bow alone sets this maximum, 2 + 1 = 3. The unit after it holds just the unusable
  // sword, which shows that such an item is skipped.
  const auto archer = unit_with({"Iron Bow", "Rusty Sword"});
  learn(*archer, "Far Shot");
  EXPECT_EQ(get_max_range(*archer), 3);
  const auto unarmed = unit_with({"Rusty Sword"});
  EXPECT_EQ(get_max_range(*unarmed), 0) << "an item the unit may not use does not count";
}

TEST_F(InventoryTest, WithoutAUnitTheRangeTextUsesTheItemsOwnBounds) {
  const auto wild = item("Wild Tome");
  EXPECT_EQ(get_range_string(nullptr, *wild), "Varies");
  // The word is looked up when the text is made, so translations restored after the item was
  // created still apply.
  db().translations.restore(json(R"([{"nid": "Varies", "text": "Vario"}])"));
  EXPECT_EQ(get_range_string(nullptr, *wild), "Vario") << "the project's translation";
  EXPECT_EQ(get_range_string(nullptr, *item("Staff")), "1+");
  EXPECT_EQ(get_range_string(nullptr, *item("Iron Bow")), "2");
  EXPECT_EQ(get_range_string(nullptr, *item("Fire")), "0-2");
  // The values are clamped even with no unit. The text has to look at the unclamped maximum, or it
  // could not tell a varying range from an empty one.
  EXPECT_EQ(get_range(nullptr, *wild).values(), std::vector<int>{}) << "clamped to 0, below the minimum 1";
}

TEST_F(InventoryTest, WalksExpandMultiItems) {
  const auto unit = unit_with({"Arsenal", "Vulnerary"});
  // Arsenal holds Sword and Tome Pair, and Tome Pair holds Fire and Thunder. This walk lists the
  // leaves and drops both containers.
  EXPECT_EQ(nids(get_all_items(*unit)), (std::vector<std::string>{"Sword", "Fire", "Thunder", "Vulnerary"}));
  // Containers are kept here, each after its own contents: Tome Pair follows Thunder, and Arsenal
  // follows Tome Pair.
  EXPECT_EQ(nids(get_all_items_with_multiitems(unit->items)),
            (std::vector<std::string>{"Sword", "Fire", "Thunder", "Tome Pair", "Arsenal", "Vulnerary"}));
  EXPECT_EQ(nids(get_all_items_from_multi_item(*unit->items[0])),
            (std::vector<std::string>{"Sword", "Fire", "Thunder"}));
  // A plain item expands to nothing, not to itself, so a caller that wants it must add it.
  EXPECT_TRUE(get_all_items_from_multi_item(*unit->items[1]).empty());

  EXPECT_TRUE(is_spell_recursive(unit.get(), *unit->items[0])) << "found in the nested multi-item";
  // The component hook looks at the container itself, which is no spell. That is why the recursive
  // test is needed.
  EXPECT_FALSE(item_system::is_spell(unit.get(), unit->items[0].get()));
  EXPECT_FALSE(is_weapon_recursive(unit.get(), *unit->items[1]));
}

TEST_F(InventoryTest, PricesComeFromTheValueScaledByUsesAndTheSkillsFactor) {
  const auto unit = unit_with({"Sword", "Rock", "Seal"});
  ItemObject& sword = *unit->items[0];
  EXPECT_EQ(item_system::full_price(unit.get(), &sword), 460);
  EXPECT_EQ(buy_price(unit.get(), sword), 460);
  set_uses(sword, 10);
  // The sword has 40 uses when full, so 10 left give 460 x 10 / 40 = 115.
  EXPECT_EQ(buy_price(unit.get(), sword), 115);
  EXPECT_EQ(sell_price(unit.get(), sword), 57) << "half of 115, cut toward zero";
  EXPECT_EQ(repair_price(unit.get(), sword), 345) << "30 spent charges at 115 / 10 each";
  set_uses(sword, 7);
  EXPECT_EQ(buy_price(unit.get(), sword), 80);  // 460 x 7 / 40 = 80.5
  // The repair price builds on the buy price already cut to 80. From the uncut 80.5 it would be 33
  // x 80.5 / 7 = 379.5, and so 380.
  EXPECT_EQ(repair_price(unit.get(), sword), 378) << "33 x 80 / 7 = 377.14, rounded up";
  // With 0 uses there is no price per remaining charge, since that would divide by zero.
  set_uses(sword, 0);
  EXPECT_EQ(repair_price(unit.get(), sword), 460) << "nothing left to price by: the full price";

  ItemObject& rock = *unit->items[1];
  EXPECT_EQ(buy_price(unit.get(), rock), 0);
  EXPECT_EQ(buy_price(nullptr, rock), 0);
  EXPECT_EQ(sell_price(nullptr, rock), 0);
  EXPECT_EQ(repair_price(unit.get(), rock), 0) << "no uses";

  // The step above left the sword at 0 uses. Back at 10, the unscaled price is 115 again and the
  // skill's effect shows by itself.
  set_uses(sword, 10);
  learn(*unit, "Haggler");
  EXPECT_EQ(buy_price(unit.get(), sword), 57) << "115 x 0.5, cut toward zero";
  EXPECT_EQ(buy_price(nullptr, sword), 115) << "no unit, no skill factor";
}

TEST_F(InventoryTest, RepairNeedsSpentUsesOnARepairableItem) {
  const auto unit = unit_with({"Sword", "Seal", "Rock"});
  EXPECT_FALSE(can_repair(unit.get(), *unit->items[0])) << "full";
  EXPECT_FALSE(has_repair(*unit));
  // A charge is spent first, so the refusal comes from the item being unrepairable and not from it
  // being full.
  set_uses(*unit->items[1], 2);
  EXPECT_FALSE(can_repair(unit.get(), *unit->items[1])) << "unrepairable";
  EXPECT_FALSE(can_repair(unit.get(), *unit->items[2])) << "no uses";
  // One spent charge of 40 is enough, and one such item among the three makes has_repair true.
  set_uses(*unit->items[0], 39);
  EXPECT_TRUE(can_repair(unit.get(), *unit->items[0]));
  EXPECT_TRUE(has_repair(*unit));
}

TEST_F(InventoryTest, InventoryLimitsCountAccessoriesApart) {
  const auto unit = unit_with({"Sword", "Lance", "Axe", "Club"});
  const auto ring = item("Ring");
  const auto dagger = item("Dagger");
  EXPECT_TRUE(inventory_full(*unit, *ring)) << "num_accessories 0: every accessory finds the slots full";
  // Four items are held and the limit is five, so the accessory limit that stops the ring does not
  // stop the dagger.
  EXPECT_FALSE(inventory_full(*unit, *dagger));
  unit->add_item(dagger);
  EXPECT_TRUE(inventory_full(*unit, *item("Vulnerary"))) << "five items";
  // Full means that no further item fits; too much means that the limit is already passed. Five of
  // five is the first but not the second.
  EXPECT_FALSE(too_much_in_inventory(*unit));

  unit->add_item(ring);
  EXPECT_TRUE(too_much_in_inventory(*unit)) << "one accessory over 0";
  learn(*unit, "Pockets");
  EXPECT_EQ(get_num_accessories(*unit), 1);
  EXPECT_FALSE(too_much_in_inventory(*unit));
  // Pockets gives one accessory slot and the ring takes it, so a second accessory finds no room.
  EXPECT_TRUE(inventory_full(*unit, *item("Charm")));
  // The ring is not counted here: five other items were held, and this one makes six.
  unit->add_item(item("Vulnerary"));
  EXPECT_TRUE(too_much_in_inventory(*unit)) << "six items over five";
}

// Answers one target (none) for every item while installed.
class OneTarget final : public TargetSystem {
 public:
  Tiles get_valid_targets(UnitObject&, ItemObject&) const override { return {Point{1, 1}}; }
};
class NoTargets final : public TargetSystem {
 public:
  Tiles get_valid_targets(UnitObject&, ItemObject&) const override { return {}; }
};

TEST_F(InventoryTest, UseNeedsTheHookAvailabilityAndATarget) {
  const auto unit = unit_with({"Vulnerary", "Sword", "Rusty Sword"});
  game().target_system = std::make_unique<NoTargets>();
  EXPECT_FALSE(can_use(*unit, *unit->items[0])) << "no target";
  game().target_system = std::make_unique<OneTarget>();
  EXPECT_TRUE(can_use(*unit, *unit->items[0]));
  EXPECT_FALSE(can_use(*unit, *unit->items[1])) << "no usable component";
  // The sword is available and a target exists, so the refusal above comes from the missing
  // component alone.
  EXPECT_TRUE(available(*unit, *unit->items[1]));
  EXPECT_FALSE(available(*unit, *unit->items[2]));
  // Without a target system the answer is a plain no, even for the item that was usable a moment
  // ago.
  game().target_system.reset();
  EXPECT_FALSE(can_use(*unit, *unit->items[0]));
}

TEST_F(InventoryTest, AHealUsedOnItsUserWantsAWoundedUser) {
  const auto unit = unit_with({"Vulnerary", "Sword"});
  unit->set_hp(unit->get_max_hp());
  EXPECT_FALSE(item_system::simple_target_restrict(unit.get(), unit->items[0].get())) << "full HP";
  // One point below the maximum already counts as wounded.
  unit->set_hp(unit->get_max_hp() - 1);
  EXPECT_TRUE(item_system::simple_target_restrict(unit.get(), unit->items[0].get()));
  EXPECT_FALSE(item_system::simple_target_restrict(unit.get(), unit->items[1].get())) << "no heal: no answer";
}

TEST_F(InventoryTest, ItemTestsReadTheComponents) {
  const auto unit = unit_with({"Fire", "Vulnerary", "Sword"});
  EXPECT_TRUE(is_magic(unit.get(), *unit->items[0]));
  EXPECT_FALSE(is_magic(unit.get(), *unit->items[2], 2));
  EXPECT_TRUE(has_magic(*unit));
  EXPECT_TRUE(is_heal(*unit->items[1]));
  EXPECT_FALSE(is_heal(*unit->items[2]));
  EXPECT_FALSE(is_mana_restore(*unit->items[1]));
  learn(*unit, "Far Shot");
  learn(*unit, "Far Shot");
  EXPECT_EQ(num_stacks(*unit, "Far Shot"), 1) << "only the visible copy counts";
}

}  // namespace
}  // namespace qv
