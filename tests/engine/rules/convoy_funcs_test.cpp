/*
 * Checks the convoy rules: refilling worn items from spare copies, dealing weapons and healing
 * items out to units, and choosing the kind of move for a swap. Most tests install a party made of
 * plain lists together with a mover that records its moves, then compare inventories, uses left
 * and what remains in the convoy. The last fixture uses the game's current party instead. The
 * installed source is shared state, so it must be in place before a rule is called, and the last
 * fixture resets it before and after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/game/game_state.h"
#include "engine/rules/convoy_funcs.h"
#include "engine/rules/convoy_party.h"
#include "engine/rules/inventory_fixture.h"
#include "engine/rules/recording_item_mover.h"
#include "harness/singletons.h"
#include "utilities/static_random.h"

namespace qv {
namespace {

using Calls = std::vector<std::string>;
using ItemPtr = std::shared_ptr<ItemObject>;

// A party given as lists: every listed unit is in play unless benched.
class ListedParty final : public ConvoyParty {
 public:
  // Returned by reference, so the rules take items out of and put them into the very list that the
  // tests read.
  std::vector<ItemPtr>& convoy() override { return items; }
  std::vector<std::shared_ptr<UnitObject>> units() override { return members; }
  bool on_map_or_carried(const UnitObject& unit) override {
    return std::find(benched.begin(), benched.end(), unit.nid) == benched.end();
  }
  // Records the uid and leaves the list alone, so leaving the convoy and leaving play can be
  // checked separately.
  void unregister_item(const ItemObject& item) override { unregistered.push_back(item.uid); }

  std::vector<ItemPtr> items;
  std::vector<std::shared_ptr<UnitObject>> members;
  std::vector<NID> benched;
  std::vector<UID> unregistered;
};

class ConvoyTest : public test::InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    party = std::make_shared<ListedParty>();
    // The mover works on the same party object that the rules are given, so its moves show up in
    // the lists the tests compare.
    mover = std::make_shared<test::RecordingItemMover>(*party);
    convoy_funcs::install(party, mover);
  }

  // A new item of that nid in the convoy, with `uses` left when given.
  ItemPtr stock(const std::string& nid, std::optional<int> uses = std::nullopt) {
    ItemPtr made = item(nid);
    // Without a number the copy keeps the uses it was made with, which for a Lance means full and
    // for a Club none at all.
    if (uses) set_uses(*made, *uses);
    party->items.push_back(made);
    return made;
  }
  std::vector<std::string> convoy_nids() const { return nids(party->items); }

  std::shared_ptr<ListedParty> party;
  std::shared_ptr<test::RecordingItemMover> mover;
};

TEST_F(ConvoyTest, RestockDrainsTheEmptiestCopiesFirst) {
  const auto unit = unit_with({"Sword"});
  ItemObject& sword = *unit->items[0];
  set_uses(sword, 25);
  const ItemPtr thirty = stock("Sword", 30);
  const ItemPtr ten = stock("Sword", 10);
  ASSERT_TRUE(convoy_funcs::can_restock(sword));
  // The sword lacks 15 of its 40 uses. The copy with 10 left is drained to 0 first, then the other
  // gives the remaining 5 and drops from 30 to 25.
  convoy_funcs::restock(sword);
  EXPECT_EQ(uses_of(sword), 40);
  EXPECT_EQ(uses_of(*ten), 0);
  EXPECT_EQ(uses_of(*thirty), 25);
  EXPECT_EQ(party->items, std::vector<ItemPtr>{thirty}) << "the used-up copy leaves the convoy";
  EXPECT_EQ(party->unregistered, std::vector<UID>{ten->uid}) << "and play";
  EXPECT_FALSE(convoy_funcs::can_restock(sword)) << "full";
}

TEST_F(ConvoyTest, CanRestockNeedsUsesSpentAndAnotherCopy) {
  const ItemPtr lone = stock("Lance", 5);
  const ItemPtr club = stock("Club");
  stock("Club");
  EXPECT_FALSE(convoy_funcs::can_restock(*lone)) << "the only copy of its nid";
  EXPECT_FALSE(convoy_funcs::can_restock(*club)) << "no uses";
  // Full itself, this second Lance also gives the first one a partner, which turns the answer for
  // the worn copy from no to yes.
  const ItemPtr full = stock("Lance");
  EXPECT_FALSE(convoy_funcs::can_restock(*full)) << "full";
  EXPECT_TRUE(convoy_funcs::can_restock(*lone));
}

TEST_F(ConvoyTest, RestockConvoyRefillsTheFullestFirstAndSkipsEmptiedCopies) {
  const ItemPtr a = stock("Lance", 20);
  const ItemPtr b = stock("Lance", 5);
  const ItemPtr c = stock("Lance", 28);
  // The copies take their turns as c, a, b. c reaches 30 and is then drawn on by a, so it ends at
  // 23 and is not refilled; b is empty when its turn comes and is passed over.
  convoy_funcs::restock_convoy();
  // c (28) takes 2 from b (5 -> 3); a (20) takes 3 from b, then 7 from c.
  EXPECT_EQ(uses_of(*c), 23);
  EXPECT_EQ(uses_of(*a), 30);
  EXPECT_EQ(uses_of(*b), 0);
  EXPECT_EQ(convoy_nids(), (Calls{"Lance", "Lance"}));
  EXPECT_EQ(party->unregistered, std::vector<UID>{b->uid});
}

TEST_F(ConvoyTest, OptimizeWithoutSpellsTakesFourWeaponsOfDifferentNids) {
  const auto unit = unit_with({"Vulnerary", "Rock"});
  party->members = {unit};
  stock("Sword", 5);
  stock("Sword", 30);
  stock("Lance");
  stock("Axe");
  stock("Club");
  stock("Dagger");
  stock("Rusty Sword");
  stock("Elixir");
  convoy_funcs::optimize(*unit);
  // Weapon order: no rank first (Axe, then Club without uses), then the
  // ranks as text: C (the Sword with more uses left first), D, E. The held
  // items were stored first; the Rusty Sword is not available.
  EXPECT_EQ(nids(unit->items), (Calls{"Axe", "Club", "Sword", "Dagger", "Elixir"}));
  EXPECT_EQ(uses_of(*unit->items[2]), 30);
  // Lance is the fifth weapon in order and finds no place. Vulnerary and Rock had been stored
  // behind the stock; Elixir was preferred to the former, and the latter was not picked again.
  EXPECT_EQ(convoy_nids(), (Calls{"Sword", "Lance", "Rusty Sword", "Vulnerary", "Rock"}));
}

TEST_F(ConvoyTest, OptimizeWithOneSpellNidTakesItAndTwoWeapons) {
  const auto unit = unit_with({});
  stock("Fire");
  stock("Fire");
  stock("Lance");
  stock("Axe");
  stock("Club");
  stock("Vulnerary");
  stock("Elixir", 1);
  stock("Elixir", 3);
  convoy_funcs::optimize(*unit);
  // One of the two Fires is enough, which leaves two places for weapons: Axe and Club come before
  // Lance.
  EXPECT_EQ(nids(unit->items), (Calls{"Fire", "Axe", "Club", "Elixir"}));
  EXPECT_EQ(uses_of(*unit->items[3]), 1) << "largest heal first, fewer uses first among equals";
  EXPECT_EQ(mover->moves().size(), 4u);
  EXPECT_EQ(mover->moves().front(), "TakeItemFromConvoy(Alden, Fire 100)");
}

TEST_F(ConvoyTest, OptimizeAllSharesTheConvoyAmongTheUnitsInPlay) {
  const auto ann = unit_with({}, "Ann", 30);
  const auto ben = unit_with({"Sword"}, "Ben", 30);
  const auto cid = unit_with({"Bound Salve"}, "Cid", 18);
  const auto dee = unit_with({}, "Dee", 40);
  const auto eve = unit_with({}, "Eve", 25);
  party->members = {ann, ben, cid, dee, eve};
  party->benched = {"Dee"};
  stock("Lance");
  stock("Axe");
  stock("Elixir");
  stock("Vulnerary");
  stock("Vulnerary");
  stock("Sword");
  stock("Rusty Sword");
  // Replaces the random order with a fixed one, since ties go to the last unit and would otherwise
  // fall differently from run to run.
  const auto shuffle = [&](convoy_funcs::UnitList& units) { units = {cid, ann, eve, ben}; };
  // Ben's Sword goes back first, while Cid keeps the Bound Salve and so starts with one item. Axe
  // goes to Ben, one Sword to Eve, the other to Ann; now each has one item and Lance goes to Ben,
  // who is last. For healing, Ben and Ann tie at 30 HP, so Ben gets the Elixir, Ann a Vulnerary
  // and Eve, with 25, the other.
  convoy_funcs::optimize_all(shuffle);

  // Weapon order Axe, Rusty Sword, Sword, Ben's stored Sword, Lance; each
  // goes to the unit with the fewest items, ties to the last in the
  // shuffled order, never to one holding its nid. Healing items go to the
  // highest maximum HP among units holding none, ties to the last.
  EXPECT_EQ(nids(ann->items), (Calls{"Sword", "Vulnerary"}));
  EXPECT_EQ(nids(ben->items), (Calls{"Axe", "Lance", "Elixir"}));
  EXPECT_EQ(nids(cid->items), (Calls{"Bound Salve"}));
  EXPECT_EQ(nids(eve->items), (Calls{"Sword", "Vulnerary"}));
  EXPECT_TRUE(dee->items.empty()) << "not in play";
  EXPECT_EQ(convoy_nids(), (Calls{"Rusty Sword"})) << "no one may use it";
}

TEST_F(ConvoyTest, OptimizeAllNeverDoublesANidOrAHealingItem) {
  const auto ann = unit_with({"Bound Lance"}, "Ann", 20);
  const auto ben = unit_with({"Bound Salve", "Bound Salve"}, "Ben", 40);
  party->members = {ann, ben};
  stock("Bound Lance");
  stock("Vulnerary");
  convoy_funcs::optimize_all([](convoy_funcs::UnitList&) {});
  EXPECT_EQ(nids(ben->items), (Calls{"Bound Salve", "Bound Salve", "Bound Lance"}))
      << "Ann has fewer items but already holds a Bound Lance";
  EXPECT_EQ(nids(ann->items), (Calls{"Bound Lance", "Vulnerary"}))
      << "Ben has more HP but still holds a healing item";
}

TEST_F(ConvoyTest, OptimizeAllShufflesWithTheGameSeed) {
  // Four alike units and four weapons: only the shuffle decides who gets what.
  const auto share = [&](std::int64_t seed) {
    static_random::set_seed(seed);
    // Stock and units are rebuilt for each seed, so two results can differ through the shuffle
    // alone.
    party->items.clear();
    party->members.clear();
    for (const char* nid : {"Ann", "Ben", "Cid", "Dee"}) party->members.push_back(unit_with({}, nid));
    for (const char* nid : {"Sword", "Axe", "Lance", "Sword"}) stock(nid);
    convoy_funcs::optimize_all();
    std::vector<Calls> held;
    for (const auto& unit : party->members) held.push_back(nids(unit->items));
    return held;
  };
  const std::vector<Calls> first = share(5);
  EXPECT_EQ(share(5), first) << "the same seed, the same shares";
  bool another = false;
  // Two seeds can happen to deal the same shares, so up to ten are tried, stopping at the first
  // that differs.
  for (std::int64_t seed = 6; seed < 16 && !another; ++seed) another = share(seed) != first;
  EXPECT_TRUE(another) << "the seed, not a fixed order, decides";
}

TEST_F(ConvoyTest, TradeItemsPicksTheMoveByTheConvoySide) {
  const auto ann = unit_with({"Sword", "Lance"}, "Ann");
  const auto ben = unit_with({"Axe"}, "Ben");
  party->members = {ann, ben};
  const ItemPtr club = stock("Club");

  // Club lies in the convoy and Sword with Ann, so this is a trade with the convoy. In the next
  // call both items are held by units, and in the one after that the null leaves nothing to
  // receive, so the item is merely stored.
  convoy_funcs::trade_items(club, ann->items[0], *ann);
  EXPECT_EQ(nids(ann->items), (Calls{"Club", "Lance"}));
  EXPECT_EQ(convoy_nids(), (Calls{"Sword"}));

  convoy_funcs::trade_items(ben->items[0], ann->items[1], *ann);
  EXPECT_EQ(nids(ann->items), (Calls{"Club", "Axe"}));
  EXPECT_EQ(nids(ben->items), (Calls{"Lance"}));

  convoy_funcs::trade_items(nullptr, ann->items[0], *ann);
  EXPECT_EQ(convoy_nids(), (Calls{"Sword", "Club"}));

  convoy_funcs::give_item(ben->items[0], *ben, *ann);
  EXPECT_EQ(nids(ann->items), (Calls{"Axe", "Lance"}));
  EXPECT_EQ(ann->items[1]->owner_nid, "Ann");

  const Calls expected_kinds = {"TradeItemWithConvoy", "TradeItem", "StoreItem", "MoveItem"};
  ASSERT_EQ(mover->moves().size(), expected_kinds.size());
  // Compares the text before the bracket, which is the kind of move, and leaves its arguments
  // aside. The size check above keeps the index within the list.
  for (std::size_t i = 0; i < expected_kinds.size(); ++i)
    EXPECT_EQ(mover->moves()[i].substr(0, mover->moves()[i].find('(')), expected_kinds[i]);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The default convoy source: the game's current party.
class GameConvoyTest : public test::InventoryTest {
 protected:
  void SetUp() override {
    // Drops whatever source an earlier test installed, so that the rules fall back on the game.
    // The party must then exist before it can be made the current one.
    test::reset_singletons();
    InventoryTest::SetUp();
    game().parties.put("P", std::make_shared<PartyObject>("P", "Party", "a"));
    game().set_current_party("P");
  }
  void TearDown() override {
    InventoryTest::TearDown();
    test::reset_singletons();
  }

  std::shared_ptr<UnitObject> member(const std::string& nid, std::optional<Point> position) {
    auto unit = unit_with({}, nid);
    unit->position = position;
    unit->party = "P";
    game().register_unit(unit);
    return unit;
  }
  ItemPtr stock(const std::string& nid, int uses) {
    ItemPtr made = item(nid);
    set_uses(*made, uses);
    // Registered as well as stocked, so that a test can look the uid up afterwards and see whether
    // a used-up copy has left play.
    game().register_item(made);
    game().party().convoy.push_back(made);
    return made;
  }
};

TEST_F(GameConvoyTest, TheRulesWorkOnTheCurrentPartysConvoyAndUnits) {
  const auto on_map = member("a", Point{1, 1});
  const auto carrier = member("b", Point{2, 1});
  const auto carried = member("c", std::nullopt);
  const auto benched = member("d", std::nullopt);
  // Both c and d have no position; being named as a traveler is what makes c count as in play and
  // d not.
  carrier->traveler = "c";
  carrier->stats.set("HP", 10);
  carried->stats.set("HP", 15);
  on_map->stats.set("HP", 5);
  const ItemPtr ten = stock("Sword", 10);
  const ItemPtr thirty = stock("Sword", 30);
  stock("Vulnerary", 3);

  ItemPtr worn = item("Sword");
  set_uses(*worn, 25);
  // The worn Sword needs 15 uses to reach 40: 10 come from the first copy, which disappears, and 5
  // from the second. It is not in the convoy itself, so one Sword and the Vulnerary are left to
  // hand out.
  convoy_funcs::restock(*worn);
  EXPECT_EQ(uses_of(*worn), 40);
  EXPECT_EQ(game().get_item(ten->uid), nullptr) << "the used-up copy is no longer registered";
  EXPECT_EQ(game().get_item(thirty->uid), thirty);

  // The shuffle does nothing, so the units keep the order a, b, c. They all start empty-handed,
  // and c wins the tie for the Sword as the last, then the Vulnerary with 15 HP against 10 and 5.
  convoy_funcs::optimize_all([](convoy_funcs::UnitList&) {});
  EXPECT_TRUE(benched->items.empty()) << "neither on the map nor carried";
  EXPECT_EQ(nids(carried->items), (std::vector<std::string>{"Sword", "Vulnerary"}))
      << "carried: last of the tied units for the sword, the most HP for the healing item";
  EXPECT_TRUE(on_map->items.empty());
  EXPECT_TRUE(carrier->items.empty());
  EXPECT_TRUE(game().party().convoy.empty());
}

}  // namespace
}  // namespace qv
