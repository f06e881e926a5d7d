/*
 * Applies item actions to small inventories, compares the resulting nid lists, owners, flags and
 * equipped slots, then reverses them. ItemMoveTest adds two units and a stocked convoy to the
 * shared fixture, and Snapshot captures those three lists so that a whole move is judged by one
 * comparison. First applications go through action::apply or the convoy rules, while most undos
 * and replays call reverse and execute on the action itself, so they do not depend on the log. An
 * undo is held to its exact position, which for several actions is the end of a list and not the
 * old index.
 */
#include "engine/actions/item_actions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_codec.h"
#include "engine/actions/item_action_fixture.h"
#include "engine/rules/convoy_funcs.h"

namespace qv::test {
namespace {

using Nids = std::vector<std::string>;

// Inventories of the two units and the convoy, as nid lists.
struct Snapshot {
  // Order counts in the comparison: the right item at the wrong index is a failure, which is how
  // the tests tell an insert from an append.
  Nids first, second, convoy;
  // EXPECT_EQ needs this, and so does the check in the table test that decides whether a case is
  // replayed.
  bool operator==(const Snapshot&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Snapshot. Each nid is followed by a space, so a failure prints [Club Dagger ] for the second
// unit.
void PrintTo(const Snapshot& s, std::ostream* os) {
  const auto join = [](const Nids& list) {
    std::string out;
    for (const std::string& nid : list) out += nid + " ";
    return out;
  };
  *os << "[" << join(s.first) << "] [" << join(s.second) << "] convoy [" << join(s.convoy) << "]";
}

class ItemMoveTest : public ItemActionTest {
 protected:
  // The table test calls this again for each case, so it must rebuild everything. The base call
  // comes first because it resets the singletons; units and stock made before it would belong to
  // the discarded game.
  void SetUp() override {
    ItemActionTest::SetUp();
    u1 = unit("Alden", {"Sword", "Lance", "Axe"});
    u2 = unit("Bram", {"Club", "Dagger"});
    stock("Staff");
    stock("Vulnerary");
  }
  // The lists are copied by value, so a snapshot taken before an action can still be compared
  // after it.
  Snapshot snapshot() const { return {nids(u1->items), nids(u2->items), convoy_nids()}; }

 public:
  // Public because the case factories reach them through an ItemMoveTest reference. A test body is
  // a derived class, and C++ refuses it protected members of an object typed as the base.
  UnitRef u1, u2;
};

// Each move applied, undone and replayed: the undo puts every item back
// where its rule says, the replay repeats the first application.
TEST_F(ItemMoveTest, MovesApplyReverseAndReplay) {
  struct Case {
    const char* name;
    // A factory and not a finished action: SetUp replaces the units and the convoy for each case,
    // so the items must be looked up after that, in the current game.
    std::function<std::shared_ptr<Action>(ItemMoveTest&)> make;
    Snapshot applied;
    // Differs from the starting lists where the undo appends. Taking Staff from [Staff, Vulnerary]
    // leaves [Vulnerary], and the undo gives [Vulnerary, Staff].
    Snapshot reversed;
  };
  // The starting lists as SetUp builds them; a change there must be repeated here.
  const Nids a{"Sword", "Lance", "Axe"}, b{"Club", "Dagger"}, c{"Staff", "Vulnerary"};
  const std::vector<Case> cases = {
      {"store goes back to its index",
       [](ItemMoveTest& t) { return std::make_shared<StoreItem>(t.u1, t.u1->items[1]); },
       {{"Sword", "Axe"}, b, {"Staff", "Vulnerary", "Lance"}},
       {a, b, c}},
      {"remove goes nowhere, then back to its index",
       [](ItemMoveTest& t) { return std::make_shared<RemoveItem>(t.u1, t.u1->items[0]); },
       {{"Lance", "Axe"}, b, c},
       {a, b, c}},
      {"taken from the convoy returns to its end",
       [](ItemMoveTest& t) { return std::make_shared<TakeItemFromConvoy>(t.u2, convoy()[0]); },
       {a, {"Club", "Dagger", "Staff"}, {"Vulnerary"}},
       {a, b, {"Vulnerary", "Staff"}}},
      {"removed from the convoy returns to its end",
       [](ItemMoveTest&) { return std::make_shared<RemoveItemFromConvoy>(convoy()[0]); },
       {a, b, {"Vulnerary"}},
       {a, b, {"Vulnerary", "Staff"}}},
      {"a moved item returns to the end of its owner",
       [](ItemMoveTest& t) { return std::make_shared<MoveItem>(t.u1, t.u2, t.u1->items[0]); },
       {{"Lance", "Axe"}, {"Club", "Dagger", "Sword"}, c},
       {{"Lance", "Axe", "Sword"}, b, c}},
      {"a convoy trade swaps in place",
       [](ItemMoveTest& t) { return std::make_shared<TradeItemWithConvoy>(t.u1, convoy()[1], t.u1->items[1]); },
       {{"Sword", "Vulnerary", "Axe"}, b, {"Staff", "Lance"}},
       {a, b, {"Staff", "Vulnerary"}}},
      {"a fresh item put in the convoy",
       [](ItemMoveTest&) { return std::make_shared<PutItemInConvoy>(item("Ring")); },
       {a, b, {"Staff", "Vulnerary", "Ring"}},
       {a, b, c}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Gives the case a fresh game, since some undos leave the lists in a new order that would
    // upset the indexes of the next case.
    SetUp();
    const std::shared_ptr<Action> made = test.make(*this);
    action::apply(made);
    EXPECT_EQ(snapshot(), test.applied);
    made->reverse(game());
    EXPECT_EQ(snapshot(), test.reversed);
    // Only cases whose undo restores the exact start are replayed. The two convoy removals and the
    // unit-to-unit move end in another order and stop here.
    if (test.reversed == Snapshot{a, b, c}) {
      made->execute(game());
      EXPECT_EQ(snapshot(), test.applied) << "replayed";
    }
  }
}

TEST_F(ItemMoveTest, TradeSwapsPlacesAndAnEmptySlotAppends) {
  // U1 [a0, A, a2], U2 [X, x1]
  const ItemRef lance = u1->items[1];
  // Both items are held by pointer, because after the trade the same indexes lead to the other
  // item.
  const ItemRef club = u2->items[0];
  // Lance leaves index 1 of the first unit and Club index 0 of the second, and each lands in the
  // place the other gave up. The owner nid has to follow the item.
  const auto trade = apply<TradeItem>(u1, u2, lance, club);
  EXPECT_EQ(snapshot().first, (Nids{"Sword", "Club", "Axe"}));
  EXPECT_EQ(snapshot().second, (Nids{"Lance", "Dagger"}));
  EXPECT_EQ(lance->owner_nid, "Bram");
  trade->reverse(game());
  EXPECT_EQ(snapshot().first, (Nids{"Sword", "Lance", "Axe"}));
  EXPECT_EQ(snapshot().second, (Nids{"Club", "Dagger"}));

  // With 5 item and no accessory slots, nothing given stands at index 4.
  const UnitRef lone = unit("Cara", {"Rock"});
  // The null item means nothing is given in return, so Lance only leaves Alden. The recorded index
  // 4 is the last of five slots counted from 0, beyond the end of a one-item list, and Lance is
  // therefore appended at index 1.
  const auto into_gap = apply<TradeItem>(u1, lone, lance, nullptr);
  EXPECT_EQ(into_gap->item_index2, 4);
  EXPECT_EQ(nids(lone->items), (Nids{"Rock", "Lance"}));
  EXPECT_EQ(nids(u1->items), (Nids{"Sword", "Axe"}));
  // Alden's list has closed up to [Sword, Axe], so the undo must insert Lance between them;
  // appending would give [Sword, Axe, Lance].
  into_gap->reverse(game());
  EXPECT_EQ(nids(u1->items), (Nids{"Sword", "Lance", "Axe"})) << "back at index 1";
  EXPECT_EQ(nids(lone->items), (Nids{"Rock"}));
}

TEST_F(ItemActionTest, BringToTopKeepsTheAccessoryBlockAndReverses) {
  // With accessory slots in play the top is relative to the item's kind. Charm moves from index 3
  // to 2, ahead of Ring but still behind both weapons, not to index 0.
  set_slots(5, 2);
  const UnitRef alden = unit("Alden", {"Sword", "Lance", "Ring", "Charm"});
  const auto top = apply<BringToTopItem>(alden, alden->items[3]);
  EXPECT_EQ(nids(alden->items), (Nids{"Sword", "Lance", "Charm", "Ring"}));
  EXPECT_TRUE(top->persists_through_menu_cancel());
  top->reverse(game());
  EXPECT_EQ(nids(alden->items), (Nids{"Sword", "Lance", "Ring", "Charm"}));
}

TEST_F(ItemActionTest, GiveItemFillsAPlayerUnitPastItsSize) {
  // Two slots are full from the start, so the third item tests the limit. The player unit ends
  // with three items, while the enemy unit keeps its two.
  set_slots(2, 0);
  struct Case {
    const char* team;
    Nids applied;
  };
  for (const Case& test : {Case{"player", {"Sword", "Lance", "Axe"}}, Case{"enemy", {"Sword", "Lance"}}}) {
    SCOPED_TRACE(test.team);
    // The team is part of the nid because both units are registered in the same game.
    const UnitRef full = unit(std::string("Full ") + test.team, {"Sword", "Lance"}, test.team);
    const auto give = apply<GiveItem>(full, item("Axe"));
    EXPECT_EQ(nids(full->items), test.applied);
    // For the enemy nothing was added, so the undo must not take an item away either.
    give->reverse(game());
    EXPECT_EQ(nids(full->items), (Nids{"Sword", "Lance"}));
  }
}

// The steps build on each other. The weapon slot goes from Sword to empty, back to Sword, then to
// Lance, and the later steps rely on Lance being equipped.
TEST_F(ItemActionTest, EquipAndUnequipRestoreTheSlots) {
  set_slots(5, 1);
  const UnitRef alden = unit("Alden", {"Sword", "Rock", "Ring"});
  const ItemRef sword = alden->items[0];

  // No other weapon to take its place: the slot stays empty.
  alden->equip(sword);
  const auto unequip = apply<UnequipItem>(alden, sword);
  EXPECT_EQ(alden->get_weapon(), nullptr);
  unequip->reverse(game());
  EXPECT_EQ(alden->get_weapon(), sword);

  // With a second weapon, the first one it can equip takes the slot.
  const ItemRef lance = item("Lance");
  alden->add_item(lance);
  // Not reversed, so Lance stays in the slot for the rest of the test. Sword still stands at index
  // 0, yet the slot goes to Lance: the item just taken off is passed over.
  apply<UnequipItem>(alden, sword);
  EXPECT_EQ(alden->get_weapon(), lance);

  // An item not equipped at construction changes nothing either way.
  const auto idle = apply<UnequipItem>(alden, sword);
  EXPECT_EQ(alden->get_weapon(), lance);
  // The undo must not equip Sword merely because the action names it.
  idle->reverse(game());
  EXPECT_EQ(alden->get_weapon(), lance);

  // Nothing in the accessory slot before: reversed, it is empty again.
  const ItemRef ring = alden->items[2];
  // Fatal on purpose: the undo below proves nothing unless the accessory slot is empty at this
  // point.
  ASSERT_EQ(alden->get_accessory(), nullptr);
  const auto equip = apply<EquipItem>(alden, ring);
  EXPECT_EQ(alden->get_accessory(), ring);
  EXPECT_TRUE(equip->persists_through_menu_cancel());
  equip->reverse(game());
  EXPECT_EQ(alden->get_accessory(), nullptr);

  // A weapon equipped before comes back.
  const auto swap = apply<EquipItem>(alden, sword);
  EXPECT_EQ(alden->get_weapon(), sword);
  swap->reverse(game());
  EXPECT_EQ(alden->get_weapon(), lance);
}

TEST_F(ItemActionTest, DroppableFlagsFollowTheirActions) {
  const UnitRef alden = unit("Alden", {"Sword", "Lance", "Axe"});
  alden->items[0]->droppable = true;
  alden->items[1]->droppable = true;
  // Reads the live items in list order on each call, so one lambda serves before and after every
  // step.
  const auto flags = [&] {
    std::vector<bool> out;
    for (const ItemRef& held : alden->items) out.push_back(held->droppable);
    return out;
  };

  // Marking Axe clears the other two, [true, true, false] to [false, false, true]. The undo has to
  // bring back both old flags, not just clear the new one.
  const auto make = apply<MakeItemDroppable>(alden, alden->items[2]);
  EXPECT_EQ(flags(), (std::vector<bool>{false, false, true}));
  make->reverse(game());
  EXPECT_EQ(flags(), (std::vector<bool>{true, true, false}));

  // Unlike the action above, this one touches a single item and leaves the flags of the others as
  // they are.
  const auto set = apply<SetDroppable>(alden->items[2], true);
  EXPECT_EQ(flags(), (std::vector<bool>{true, true, true}));
  set->reverse(game());
  EXPECT_EQ(flags(), (std::vector<bool>{true, true, false}));

  const ItemRef loot = item("Club");
  loot->droppable = true;
  // The item gets in at the end and loses its droppable flag on the way. The undo must restore the
  // flag as well as remove the item.
  const auto drop = apply<DropItem>(alden, loot);
  EXPECT_EQ(alden->items.back(), loot);
  EXPECT_FALSE(loot->droppable);
  drop->reverse(game());
  EXPECT_EQ(nids(alden->items), (Nids{"Sword", "Lance", "Axe"}));
  EXPECT_TRUE(loot->droppable);
}

TEST_F(ItemActionTest, RepairRefillsOnlyCountedUses) {
  const ItemRef sword = item("Sword");
  const ItemRef rock = item("Rock");
  sword->data.set_item(Value("uses"), Value(3));
  rock->data.set_item(Value("uses"), Value(1));  // data without a uses component
  // A starting count of 9 is present in the data, but without the component it must be ignored:
  // uses stays at 1, while Sword goes from 3 to 40 and back.
  rock->data.set_item(Value("starting_uses"), Value(9));
  const auto repair = apply<RepairItem>(sword);
  const auto idle = apply<RepairItem>(rock);
  EXPECT_EQ(sword->data.get("uses"), Value(40));
  EXPECT_EQ(rock->data.get("uses"), Value(1));
  repair->reverse(game());
  idle->reverse(game());
  EXPECT_EQ(sword->data.get("uses"), Value(3));
  EXPECT_EQ(rock->data.get("uses"), Value(1));
}

TEST_F(ItemActionTest, MultiItemSubItemsJoinAndLeaveAtTheEnd) {
  const UnitRef alden = unit("Alden", {"Tome Pair"});
  const ItemRef pair = alden->items[0];
  // Held now because Thunder moves to index 0 once Fire is removed.
  const ItemRef fire = pair->subitems[0];
  const ItemRef extra = item("Sword");

  const auto add = apply<AddItemToMultiItem>(std::optional<NID>("Alden"), pair, extra);
  EXPECT_EQ(nids(pair->subitems), (Nids{"Fire", "Thunder", "Sword"}));
  // The uid list runs parallel to the sub-item list, so both have to change together.
  EXPECT_EQ(pair->subitem_uids.back(), extra->uid);
  EXPECT_EQ(extra->owner_nid, "Alden");
  EXPECT_EQ(extra->parent_item.lock(), pair);
  add->reverse(game());
  EXPECT_EQ(nids(pair->subitems), (Nids{"Fire", "Thunder"}));
  EXPECT_EQ(extra->owner_nid, std::nullopt);
  EXPECT_EQ(extra->parent_item.lock(), nullptr);

  // Fire leaves index 0 but its undo appends, giving [Thunder, Fire]. The parent link has to be
  // set again too.
  const auto remove = apply<RemoveItemFromMultiItem>(std::optional<NID>("Alden"), pair, fire);
  EXPECT_EQ(nids(pair->subitems), (Nids{"Thunder"}));
  EXPECT_EQ(pair->subitem_uids.size(), 1u);
  remove->reverse(game());
  EXPECT_EQ(nids(pair->subitems), (Nids{"Thunder", "Fire"})) << "back at the end";
  EXPECT_EQ(fire->parent_item.lock(), pair);
}

// An item found elsewhere than the action expects: nothing changes, in
// either direction.
TEST_F(ItemMoveTest, AnItemFoundElsewhereChangesNothingEitherWay) {
  const ItemRef stray = item("Rock");
  // No list holds this item and its owner is a made-up nid, so any action that writes the owner
  // before checking where the item is gets caught.
  stray->owner_nid = "Nobody";
  const ItemRef carried = u1->items[0];
  const ItemRef tomes = item("Tome Pair");
  // Its Fire has the same nid as the Fire in the first pair, so the last case fails if sub-items
  // are matched by nid and not by identity.
  const ItemRef tomes2 = item("Tome Pair");
  const std::vector<std::pair<const char*, std::function<std::shared_ptr<Action>()>>> cases = {
      {"store", [&] { return std::make_shared<StoreItem>(u2, carried); }},
      {"remove", [&] { return std::make_shared<RemoveItem>(u2, carried); }},
      {"take", [&] { return std::make_shared<TakeItemFromConvoy>(u2, stray); }},
      {"remove from convoy", [&] { return std::make_shared<RemoveItemFromConvoy>(stray); }},
      {"move", [&] { return std::make_shared<MoveItem>(u2, u1, carried); }},
      {"convoy trade", [&] { return std::make_shared<TradeItemWithConvoy>(u1, stray, carried); }},
      {"trade", [&] { return std::make_shared<TradeItem>(u1, u2, stray, nullptr); }},
      {"equip", [&] { return std::make_shared<EquipItem>(u2, carried); }},
      {"bring to top", [&] { return std::make_shared<BringToTopItem>(u2, carried); }},
      {"put in the convoy twice", [&] { return std::make_shared<PutItemInConvoy>(convoy()[0]); }},
      {"given twice", [&] { return std::make_shared<GiveItem>(u1, carried); }},
      {"added twice to a multi-item",
       [&] { return std::make_shared<AddItemToMultiItem>(std::nullopt, tomes, tomes->subitems[0]); }},
      {"sub-item of another multi-item",
       [&] { return std::make_shared<RemoveItemFromMultiItem>(std::nullopt, tomes, tomes2->subitems[0]); }},
  };
  const Snapshot before = snapshot();
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    const std::shared_ptr<Action> made = make();
    action::apply(made);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(carried->owner_nid, "Alden");
    // An action that did nothing must undo nothing. Reversing the second gift must leave Sword
    // with Alden, and reversing the second put must leave Staff in the convoy.
    made->reverse(game());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(stray->owner_nid, "Nobody");
    EXPECT_EQ(nids(tomes->subitems), (Nids{"Fire", "Thunder"}));
    EXPECT_EQ(tomes2->subitems.size(), 2u);
  }
}

TEST_F(ItemMoveTest, SavedFormsKeepTheirFieldNamesAndRestore) {
  // Must outlive the saves and restores below, which work on references into this game.
  const action_codec::LookupScope scope(game());
  // Has to come before the action is built, since UnequipItem notes at construction whether the
  // item is equipped.
  u1->equip(u1->items[0]);
  const auto unequip = std::make_shared<UnequipItem>(u1, u1->items[0]);
  const Value saved = unequip->save();
  const Value& fields = saved.items()[1];
  // The key is matched letter for letter because it belongs to the saved form; renaming the field
  // fails here.
  EXPECT_NE(fields.find_text("is_equipped_accesory"), nullptr);
  const std::shared_ptr<Action> restored = action_codec::restore_action(saved);
  EXPECT_TRUE(restored->same_as(*unequip));

  const auto removal = std::make_shared<RemoveItem>(u1, u1->items[1]);
  const std::shared_ptr<Action> restored_removal = action_codec::restore_action(removal->save());
  EXPECT_EQ(restored_removal->class_name(), "RemoveItem");
  EXPECT_TRUE(restored_removal->persists_through_menu_cancel());
  // The registry must still know the restored action as a kind of StoreItem, although it keeps its
  // own class name.
  EXPECT_TRUE(action_is_a(game().action_registry(), *restored_removal, "StoreItem"));
  EXPECT_TRUE(restored_removal->same_as(*removal));
}

// The convoy rules move items through the actions: each move is logged and
// the log undoes it.
TEST_F(ItemMoveTest, ConvoyRulesMoveItemsThroughLoggedActions) {
  const Snapshot before = snapshot();
  // Each call reads its indexes from the lists left by the one before, so the order matters. Staff
  // is convoy item 0 for the second call, Vulnerary for the fourth, and the traded Sword goes in
  // behind Axe.
  convoy_funcs::store_item(u1->items[2], *u1);
  convoy_funcs::take_item(convoy()[0], *u2);
  convoy_funcs::give_item(u2->items[0], *u2, *u1);
  convoy_funcs::trade_items(convoy()[0], u1->items[0], *u1);
  EXPECT_EQ(logged(), (Nids{"StoreItem", "TakeItemFromConvoy", "MoveItem", "TradeItemWithConvoy"}));
  EXPECT_EQ(snapshot(), (Snapshot{{"Vulnerary", "Lance", "Club"}, {"Dagger", "Staff"}, {"Axe", "Sword"}}));
  // Undoes the newest first: the trade, then the move, the take and the store. Club returns behind
  // Dagger and Staff behind Vulnerary, while Axe goes back to its index 2.
  for (int i = 0; i < 4; ++i) game().action_log().run_action_backward();
  // Undone, a moved item and a taken one return to the ends of their lists.
  EXPECT_EQ(snapshot(), (Snapshot{{"Sword", "Lance", "Axe"}, {"Dagger", "Club"}, {"Vulnerary", "Staff"}}));
  EXPECT_NE(snapshot(), before);
}

}  // namespace
}  // namespace qv::test
