// Who may use a weapon or a spell: the item's weapon type must be among the
// unit's usable types and its weapon experience in the type must reach the
// item's rank. Availability, equipping, the target lists and the attack
// reach the map shows all follow from the same answer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board_fixture.h"
#include "engine/board/target_system.h"
#include "engine/rules/item_funcs.h"

namespace qv::test {
namespace {

using Parts = std::vector<std::pair<std::string, Value>>;

class WeaponAvailabilityTest : public BoardTest {
 protected:
  TargetSystem targets;
};

// In the demo, a Fighter may use axes and swords, a Mage anima tomes and
// staves; the ranks are E (1), D (31) and C (71).
TEST_F(WeaponAvailabilityTest, TypeAndRankDecideAndEveryUseAgrees) {
  const Parts axe = {{"weapon", {}}, {"target_enemy", {}}, {"min_range", 1}, {"max_range", 1}, {"weapon_type", "Axe"}};
  const Parts lance = {{"weapon", {}}, {"target_enemy", {}}, {"min_range", 1}, {"max_range", 1},
                       {"weapon_type", "Lance"}, {"weapon_rank", "E"}};
  const Parts steel = {{"weapon", {}},           {"target_enemy", {}},      {"min_range", 1}, {"max_range", 1},
                       {"weapon_type", "Sword"}, {"weapon_rank", "D"}};
  const Parts tome = {{"weapon", {}}, {"target_enemy", {}}, {"magic", {}}, {"min_range", 1}, {"max_range", 2},
                      {"weapon_type", "Anima"}, {"weapon_rank", "E"}};
  const Parts mend = {{"spell", {}},  {"target_ally", {}}, {"heal", 10}, {"min_range", 1}, {"max_range", 1},
                      {"weapon_type", "Staff"}, {"weapon_rank", "E"}};
  const Parts unknown_rank = {{"weapon", {}},         {"target_enemy", {}},    {"min_range", 1}, {"max_range", 1},
                              {"weapon_type", "Axe"}, {"weapon_rank", "Z"}};
  const struct {
    const char* what;
    const char* klass;
    Parts item;
    const char* wexp_type;
    int wexp;
    bool usable;
  } cases[] = {
      {"a usable type without a rank needs no experience", "Fighter", axe, "Axe", 0, true},
      {"a type the class may not use, whatever the experience", "Fighter", lance, "Lance", 200, false},
      {"experience below the rank's requirement", "Fighter", steel, "Sword", 30, false},
      {"experience at the requirement", "Fighter", steel, "Sword", 31, true},
      {"experience above the requirement", "Fighter", steel, "Sword", 32, true},
      {"a tome in a Fighter's hands", "Fighter", tome, "Anima", 100, false},
      {"a tome in a Mage's hands", "Mage", tome, "Anima", 1, true},
      {"a Mage's tome without experience", "Mage", tome, "Anima", 0, false},
      {"a staff a Fighter may not use", "Fighter", mend, "Staff", 100, false},
      {"a staff a Mage may use", "Mage", mend, "Staff", 1, true},
      {"a rank the catalog lacks asks for nothing", "Fighter", unknown_rank, "Axe", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();  // a fresh game and database for each case
    make_level({".....", ".....", "....."});
    auto unit = add_unit("user", "player", Point{1, 1}, 5, c.klass);
    unit->wexp.set(c.wexp_type, c.wexp);
    add_unit("enemy", "enemy", Point{2, 1});
    add_unit("friend", "player", Point{1, 2})->set_hp(5);
    const auto item = carry(*unit, c.item);
    g.on_alter_game_state();
    const bool weapon = item->has_component("weapon");

    EXPECT_EQ(available(*unit, *item), c.usable);
    EXPECT_EQ(unit->can_equip(*item), weapon && c.usable);
    unit->autoequip();
    EXPECT_EQ(unit->get_weapon() == item, weapon && c.usable);
    EXPECT_EQ(!targets.get_valid_targets_recursive_with_availability_check(*unit, *item).empty(), c.usable);
    const auto listed = weapon ? targets.get_weapons(*unit) : targets.get_spells(*unit);
    EXPECT_EQ(listed.size(), c.usable ? 1u : 0u);
    const TargetSystem::Tiles reach = weapon ? targets.get_all_attackable_positions_weapons(*unit, {{1, 1}})
                                             : targets.get_all_attackable_positions_spells(*unit, {{1, 1}});
    EXPECT_EQ(reach.contains({2, 1}), c.usable) << "the reach the map shows";
  }
}

// The demo's own Fighter and tome: the tome stays in the inventory, the
// Fighter's axe is the weapon, and the map shows the axe's reach only.
TEST_F(WeaponAvailabilityTest, AFighterHoldingATomeCannotEquipItNorShowsItsReach) {
  make_level({".......", ".......", "......."});
  auto fighter = add_unit("fighter", "player", Point{3, 1}, 5, "Fighter");
  add_unit("enemy", "enemy", Point{5, 1});
  fighter->wexp.set("Anima", 100);
  const auto fire = create_item(fighter.get(), "Fire");
  ASSERT_TRUE(fire);
  g.register_item(fire);
  fighter->add_item(fire);
  EXPECT_FALSE(fighter->can_equip(*fire));
  fighter->autoequip();
  EXPECT_EQ(fighter->get_weapon(), nullptr);
  EXPECT_TRUE(targets.get_all_attackable_positions_weapons(*fighter, {{3, 1}}).empty());
  EXPECT_TRUE(targets.get_all_weapon_targets(*fighter).empty());

  fighter->wexp.set("Axe", 1);
  const auto axe = create_item(fighter.get(), "Iron Axe");
  g.register_item(axe);
  fighter->add_item(axe);
  fighter->autoequip();
  EXPECT_EQ(fighter->get_weapon(), axe);
  EXPECT_EQ(targets.get_all_attackable_positions_weapons(*fighter, {{3, 1}}),
            (TargetSystem::Tiles{{2, 1}, {4, 1}, {3, 0}, {3, 2}}))
      << "the axe's range 1 only, not the tome's 1-2";
}

}  // namespace
}  // namespace qv::test
