// The editor's operations on the bonus lists of weapon types and
// affinities: reordering, finding and renaming a weapon type or rank, and
// a new default entry.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database/combat_bonus.h"
#include "data/database/support_rank.h"
#include "data/database/support_rank_bonus.h"
#include "data/database/weapon_catalog.h"

namespace qv {
namespace {

// Builds a list in the order given whose entries differ just in type and rank, so a test can
// follow an entry by its rank.
CombatBonusList bonuses(const std::vector<std::pair<std::string, std::string>>& type_rank) {
  CombatBonusList list;
  for (const auto& [type, rank] : type_rank) list.push_back(CombatBonus(type, rank, {}));
  return list;
}

// Shows the order of a list by its ranks alone; an entry without a rank appears as "-" instead of
// being dropped, so positions still line up.
std::vector<std::string> ranks_of(const CombatBonusList& list) {
  std::vector<std::string> out;
  for (const CombatBonus& bonus : list) out.push_back(bonus.weapon_rank.value_or("-"));
  return out;
}

TEST(BonusListTest, MoveIndexTakesTheEntryToItsNewPlace) {
  struct Case {
    std::size_t from;
    std::size_t to;
    std::vector<std::string> order;
  };
  // The target index counts in the list after the entry is taken out: moving 0 to 2 lifts A,
  // leaving B, C, D, and puts it back at index 2, giving B, C, A, D.
  const std::vector<Case> cases = {
      {0, 2, {"B", "C", "A", "D"}}, {3, 0, {"D", "A", "B", "C"}}, {1, 1, {"A", "B", "C", "D"}},
      {2, 9, {"A", "B", "D", "C"}},  // past the end: last
      {7, 0, {"A", "B", "C", "D"}},  // no such entry: nothing
  };
  for (const Case& c : cases) {
    CombatBonusList list = bonuses({{"Sword", "A"}, {"Sword", "B"}, {"Lance", "C"}, {"Axe", "D"}});
    list.move_index(c.from, c.to);
    EXPECT_EQ(ranks_of(list), c.order) << c.from << " -> " << c.to;
  }
}

TEST(BonusListTest, SwapTypeAndRankRenameEveryEntryThatNamesThem) {
  CombatBonusList list = bonuses({{"Sword", "A"}, {"Lance", "A"}, {"Sword", "B"}, {"All", "All"}});
  EXPECT_TRUE(list.contains("Lance"));
  EXPECT_FALSE(list.contains("Bow"));
  list.swap_type("Sword", "Blade");
  // Works on the rank whatever the weapon type, so the Sword and the Lance entry both turn from A
  // to S. "All" is compared as a whole and stays.
  list.swap_rank("A", "S");
  EXPECT_EQ(ranks_of(list), (std::vector<std::string>{"S", "S", "B", "All"}));
  EXPECT_EQ(list[0].weapon_type, "Blade");
  EXPECT_EQ(list[2].weapon_type, "Blade");
  EXPECT_EQ(list[1].weapon_type, "Lance");
  EXPECT_FALSE(list.contains("Sword"));

  // The same operations on an affinity's bonuses, by support rank.
  SupportRankBonusList support;
  for (const char* rank : {"C", "B", "C"}) support.push_back(SupportRankBonus{{}, {}, rank});
  // C, B, C becomes A, B, A, and moving index 1 to the front then gives B, A, A.
  support.swap_rank("C", "A");
  support.move_index(1, 0);
  EXPECT_EQ(support[0].support_rank, "B");
  EXPECT_EQ(support[1].support_rank, "A");
  EXPECT_EQ(support[2].support_rank, "A");
}

TEST(BonusListTest, NewDefaultBonusOfTheFirstWeaponTypeAndEveryRank) {
  WeaponCatalog weapons;
  CombatBonusList list;
  // With no weapon types there is no first one to take, so the type stays unset while the rank is
  // still "All".
  const CombatBonus& none = list.add_new_default(weapons);
  EXPECT_FALSE(none.weapon_type.has_value());
  EXPECT_EQ(none.weapon_rank, "All");
  // Two types are made so that the choice of the first one is a real choice.
  weapons.create_new();
  weapons.create_new();
  const CombatBonus& first = list.add_new_default(weapons);
  EXPECT_EQ(first.weapon_type, "New Weapon Type");
  EXPECT_EQ(first.weapon_rank, "All");
  EXPECT_EQ(first.effects(), (std::array<double, 8>{}));
  // The entry without a type stays in the list and counts too.
  EXPECT_EQ(list.size(), 2u);
}

}  // namespace
}  // namespace qv
