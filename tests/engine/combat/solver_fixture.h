#pragma once
// Solver tests over figures given by a table (PhaseFigures): per striking
// unit, its attacks against one target and with no single target, its
// strikes per attack, whether it counters, its damage, hit and critical
// chances. "Att" (player, Iron Sword) at (1, 1) faces "Def" (enemy, Iron
// Sword) at (2, 1); criticals are off unless a test turns them on.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/combat/combat_fixture.h"
#include "engine/combat/solver.h"

namespace qv::test {

// Figures by the striking unit's nid; every strike with an item lands.
class PhaseFigures final : public CombatCalcs {
 public:
  struct Row {
    int phases = 1;         // attacks against one target
    int phases_alone = 1;   // attacks with no single target
    int strikes = 1;        // strikes per attack
    bool counters = true;   // as a defender
    int damage = 0;
    int hit = 100;
    std::optional<int> crit{};
  };
  std::map<NID, Row> rows;

  std::optional<int> compute_hit(UnitObject& unit, UnitObject&, ItemObject* item, ItemObject*, std::string_view,
                                 AttackInfo, bool) const override {
    return item ? std::optional<int>(row(unit).hit) : std::nullopt;
  }
  std::optional<int> compute_crit(UnitObject& unit, UnitObject&, ItemObject* item, ItemObject*, std::string_view,
                                  AttackInfo) const override {
    return item ? row(unit).crit : std::nullopt;
  }
  std::optional<int> compute_damage(UnitObject& unit, UnitObject&, ItemObject* item, ItemObject*, std::string_view,
                                    AttackInfo, bool, bool) const override {
    return item ? std::optional<int>(row(unit).damage) : std::nullopt;
  }
  std::optional<int> compute_assist_damage(UnitObject& unit, UnitObject&, ItemObject* item, ItemObject*,
                                           std::string_view, AttackInfo, bool) const override {
    return item ? std::optional<int>(row(unit).damage) : std::nullopt;
  }
  std::optional<int> compute_attack_phases(UnitObject& unit, UnitObject* target, ItemObject* item, ItemObject*,
                                           std::string_view, AttackInfo) const override {
    if (!item) return 0;
    return target ? row(unit).phases : row(unit).phases_alone;
  }
  std::optional<int> compute_multiattacks(UnitObject& unit, UnitObject*, ItemObject* item, std::string_view,
                                          AttackInfo) const override {
    return item ? std::optional<int>(row(unit).strikes) : std::nullopt;
  }
  bool can_counterattack(UnitObject&, ItemObject*, UnitObject& defender, ItemObject* dweapon) const override {
    return dweapon && row(defender).counters;
  }

 private:
  Row row(const UnitObject& unit) const {
    const auto found = rows.find(unit.nid);
    return found == rows.end() ? Row{} : found->second;
  }
};

class SolverTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    auto made = std::make_unique<PhaseFigures>();
    figures = made.get();
    install_combat_calcs(std::move(made));
    set_constant("crit", false);
    attacker = fighter("Att", "player", Point{1, 1}, {}, "Iron Sword");
    defender = fighter("Def", "enemy", Point{2, 1}, {}, "Iron Sword");
  }

 public:

  // One target: the defender on its tile.
  std::unique_ptr<CombatPhaseSolver> one_on_one(std::vector<std::string> script = {}, int rounds = 1) {
    return std::make_unique<CombatPhaseSolver>(attacker, attacker->get_weapon(),
                                               std::vector<CombatPhaseSolver::ItemPtr>{attacker->get_weapon()},
                                               std::vector<CombatPhaseSolver::UnitPtr>{defender},
                                               std::vector<std::vector<CombatPhaseSolver::UnitPtr>>{{}},
                                               std::vector<std::optional<Point>>{defender->position}, defender,
                                               defender->get_weapon(), std::move(script), rounds);
  }

  PhaseFigures* figures = nullptr;
  std::shared_ptr<UnitObject> attacker;
  std::shared_ptr<UnitObject> defender;
};

}  // namespace qv::test
