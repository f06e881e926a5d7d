/*
 * Drives a unit's inventory directly and checks what it leaves behind: the order of the items,
 * their owners, what is equipped, and the hooks that fired. Items and skills made for recording
 * write their hook names to one shared list, which tests empty between steps to see a single
 * call's hooks. Other tests compare the epoch before and after a call, to show that a real change
 * starts a new one and a call without effect does not.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/epoch.h"
#include "engine/rules/inventory_fixture.h"

namespace qv {
namespace {

using test::InventoryTest;
using test::inventory_calls;
using Calls = std::vector<std::string>;

TEST_F(InventoryTest, InventoryHooksFireInTheirOrders) {
  const auto unit = unit_with({});
  // Learned before the first item arrives, so that the skill's side of on_add_item is recorded
  // too.
  learn(*unit, "Recorder");
  const auto weapon = item("Recorded");
  const auto ring = item("Recorded Ring");

  unit->add_item(weapon);
  EXPECT_EQ(inventory_calls(), (Calls{"item.on_add_item", "skill.on_add_item"}));
  EXPECT_EQ(weapon->owner_nid, "Alden");

  // The list keeps growing until it is cleared, and the comparisons below expect the hooks of one
  // step alone.
  inventory_calls().clear();
  unit->equip(weapon);
  EXPECT_EQ(inventory_calls(), (Calls{"item.on_equip_item", "skill.on_equip_item"}));
  EXPECT_EQ(unit->get_weapon(), weapon);

  inventory_calls().clear();
  // Putting on goes item first and then skill; taking off goes the other way round.
  unit->unequip(weapon);
  EXPECT_EQ(inventory_calls(), (Calls{"skill.on_unequip_item", "item.on_unequip_item"}));
  EXPECT_EQ(unit->get_weapon(), nullptr);

  unit->add_item(ring);
  unit->equip(weapon);
  unit->equip(ring);
  EXPECT_EQ(unit->get_accessory(), ring) << "an accessory takes the accessory slot";
  EXPECT_EQ(unit->get_weapon(), weapon);
  inventory_calls().clear();
  unit->equip(ring);
  EXPECT_TRUE(inventory_calls().empty()) << "already equipped: nothing happens";

  unit->remove_item(weapon);
  EXPECT_EQ(inventory_calls(),
            (Calls{"skill.on_unequip_item", "item.on_unequip_item", "skill.on_remove_item", "item.on_remove_item"}))
      << "the equipped weapon is unequipped, then the removal hooks fire skill first";
  EXPECT_FALSE(weapon->owner_nid.has_value());
  EXPECT_EQ(unit->get_weapon(), nullptr);
  EXPECT_EQ(nids(unit->items), (Calls{"Recorded Ring"}));
}

// Both items share a nid, so the swap has to tell them apart as objects. The old one is taken off
// completely before the first equip hook of the new one fires.
TEST_F(InventoryTest, EquippingOverAnEquippedItemSwapsIt) {
  const auto unit = unit_with({"Recorded", "Recorded"});
  learn(*unit, "Recorder");
  unit->equip(unit->items[0]);
  inventory_calls().clear();
  unit->equip(unit->items[1]);
  EXPECT_EQ(inventory_calls(), (Calls{"skill.on_unequip_item", "item.on_unequip_item", "item.on_equip_item",
                                      "skill.on_equip_item"}));
  EXPECT_EQ(unit->get_weapon(), unit->items[1]);
}

TEST_F(InventoryTest, InsertingACarriedItemOnlyMovesIt) {
  const auto unit = unit_with({"Sword", "Lance", "Recorded"});
  learn(*unit, "Recorder");
  const auto carried = unit->items[2];
  // A marker: if the insert treated the item as new, this owner would be overwritten with Alden.
  carried->owner_nid = "Someone Else";
  inventory_calls().clear();
  unit->insert_item(0, carried);
  EXPECT_EQ(nids(unit->items), (Calls{"Recorded", "Sword", "Lance"}));
  EXPECT_TRUE(inventory_calls().empty()) << "no hooks";
  EXPECT_EQ(carried->owner_nid, "Someone Else") << "no owner change";

  // This item is not carried yet, so the insert really adds it and sets the owner, down to its
  // sub-items.
  const auto pair = item("Tome Pair");
  unit->insert_item(1, pair);
  EXPECT_EQ(nids(unit->items), (Calls{"Recorded", "Tome Pair", "Sword", "Lance"}));
  EXPECT_EQ(pair->subitems[0]->owner_nid, "Alden") << "sub-items change owner with their holder";
}

TEST_F(InventoryTest, RemovingAMultiItemUnequipsItsEquippedSubItem) {
  const auto unit = unit_with({"Arsenal", "Lance"});
  // Two levels down, inside a multi-item that is itself in the Arsenal, so removing the Arsenal
  // has to look through nested sub-items for the equipped one.
  const auto fire = unit->items[0]->subitems[1]->subitems[0];
  unit->equip(fire);
  ASSERT_EQ(unit->get_weapon(), fire);
  unit->remove_item(unit->items[0]);
  EXPECT_EQ(unit->get_weapon(), nullptr) << "no replacement until autoequip";
  EXPECT_EQ(unit->items[0]->nid, "Lance");
  unit->autoequip();
  EXPECT_EQ(unit->get_weapon(), unit->items[0]);
}

// Removing a carried item clears its owner. For an item the unit does not hold, the owner must
// stay and no new epoch may start.
TEST_F(InventoryTest, RemovingAnItemNotCarriedChangesNothing) {
  const auto unit = unit_with({"Sword"});
  const auto stranger = item("Lance");
  stranger->owner_nid = "Bram";
  const auto before = epoch::get_state();
  unit->remove_item(stranger);
  EXPECT_EQ(nids(unit->items), (Calls{"Sword"}));
  EXPECT_EQ(stranger->owner_nid, "Bram");
  EXPECT_EQ(epoch::get_state(), before);
}

TEST_F(InventoryTest, AutoequipKeepsAUsableWeaponAndPutsAccessoriesLast) {
  db().constants.get("num_accessories")->set_value(2);
  const auto unit = unit_with({"Cursed Charm", "Sword", "Charm", "Lance", "Ring"});
  unit->equip(unit->items[3]);  // the lance, though the sword comes first
  unit->autoequip();
  EXPECT_EQ(unit->get_weapon()->nid, "Lance") << "a usable equipped weapon stays";
  EXPECT_EQ(unit->get_accessory()->nid, "Charm") << "the first accessory it can equip";
  // Weapons move ahead of accessories, and each group keeps its own order: Sword before Lance,
  // then the three accessories as they were held.
  EXPECT_EQ(nids(unit->items), (Calls{"Sword", "Lance", "Cursed Charm", "Charm", "Ring"}));

  const auto refused = unit_with({"Rusty Sword", "Sword"});
  refused->equip(refused->items[0]);
  refused->autoequip();
  EXPECT_EQ(refused->get_weapon()->nid, "Sword") << "a weapon it cannot equip is replaced";
  EXPECT_EQ(refused->get_accessory(), nullptr);

  // A long inventory: the answers past the first sixteen items are kept too.
  std::vector<std::string> long_list = {"Cursed Charm"};
  // One charm, 17 lances and another charm make 19 items, so the only usable accessory sits at
  // index 18, well past the sixteenth.
  long_list.insert(long_list.end(), 17, "Lance");
  long_list.push_back("Charm");
  const auto hoarder = unit_with(long_list);
  hoarder->autoequip();
  EXPECT_EQ(hoarder->get_weapon(), hoarder->items[0]);
  EXPECT_EQ(hoarder->get_accessory()->nid, "Charm") << "the only usable accessory, last of nineteen";
  // The lances move to the front and the two charms follow in their old order.
  std::vector<std::string> sorted(17, "Lance");
  sorted.insert(sorted.end(), {"Cursed Charm", "Charm"});
  EXPECT_EQ(nids(hoarder->items), sorted);
}

TEST_F(InventoryTest, AutoequipLooksInsideMultiItemsInHeldOrder) {
  const auto unit = unit_with({"Rusty Sword", "Arsenal", "Lance"});
  unit->autoequip();
  ASSERT_NE(unit->get_weapon(), nullptr);
  // The search goes through items as held and enters the Arsenal when it reaches it. Its sword is
  // equipped in place, and the Arsenal keeps its position.
  EXPECT_EQ(unit->get_weapon(), unit->items[1]->subitems[0]) << "the Arsenal's sword, before the lance held after it";
  EXPECT_EQ(nids(unit->items), (Calls{"Rusty Sword", "Arsenal", "Lance"}));
}

// The top depends on the kind of item: the ring moves to index 2, the first place among the
// accessories, while the lance moves to index 0.
TEST_F(InventoryTest, BringToTopRespectsTheAccessoryBlock) {
  const auto unit = unit_with({"Sword", "Lance", "Charm", "Ring"});
  unit->bring_to_top_item(unit->items[3]);
  EXPECT_EQ(nids(unit->items), (Calls{"Sword", "Lance", "Ring", "Charm"}));
  unit->bring_to_top_item(unit->items[1]);
  EXPECT_EQ(nids(unit->items), (Calls{"Lance", "Sword", "Ring", "Charm"}));
}

TEST_F(InventoryTest, EveryDirectInventoryChangeStartsANewEpoch) {
  const auto unit = unit_with({"Sword", "Charm"});
  const auto lance = item("Lance");
  // The steps build on each other and must run in this order: the lance has to be added before it
  // is moved, equipped, unequipped and removed. The index in "to top" is read when the step runs;
  // by then the lance is at 0 and the sword at 1, so the order really changes.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"add", [&] { unit->add_item(lance); }},
      {"move", [&] { unit->insert_item(0, lance); }},
      {"to top", [&] { unit->bring_to_top_item(unit->items[1]); }},
      {"equip", [&] { unit->equip(lance); }},
      {"unequip", [&] { unit->unequip(lance); }},
      {"remove", [&] { unit->remove_item(lance); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    const auto before = epoch::get_state();
    change();
    EXPECT_NE(epoch::get_state(), before);
  }
}

TEST_F(InventoryTest, CarriedItemsRaiseWeaponExperienceToTheirRank) {
  struct Case {
    int held;
    int expected;
  };
  // The sword's C rank asks for 71 experience. A unit with none is raised to 71, while one with 80
  // keeps its 80: the call raises a value but does not lower it.
  for (const Case c : {Case{0, 71}, Case{80, 80}}) {
    SCOPED_TRACE(c.held);
    const auto unit = unit_with({"Arsenal"});  // holds a C-rank sword
    unit->generic = true;
    if (c.held) unit->wexp.set("Sword", c.held);
    unit->calculate_needed_wexp_from_items();
    EXPECT_EQ(unit->wexp.get("Sword", 0), c.expected);
    // The fallback of -1 differs from a stored 0, so this shows that no Anima entry was written at
    // all.
    EXPECT_EQ(unit->wexp.get("Anima", -1), -1) << "the tomes name no rank or type";
  }
  const auto unranked = unit_with({"Dagger", "Axe"});
  // Emptied first, so that an entry found afterwards could come from the call alone.
  unranked->wexp = {};
  unranked->calculate_needed_wexp_from_items();
  EXPECT_TRUE(unranked->wexp.empty()) << "a rank without a type, a type without a rank";
}

TEST_F(InventoryTest, AnEquippedRingChangesStats) {
  db().constants.get("num_accessories")->set_value(1);
  const auto unit = unit_with({"Ring"});
  // Carrying the ring is not enough; its 2 points of defence count once it is equipped.
  EXPECT_EQ(unit->get_stat("DEF"), 0);
  unit->autoequip();
  EXPECT_EQ(unit->get_stat("DEF"), 2);
}

}  // namespace
}  // namespace qv
