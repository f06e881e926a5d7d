#pragma once
// The combat figures: what a unit shows for itself with an item (the unit
// box, the item panel) and what one strike of a combat would do (the
// forecasts, the pair-up choice). The combat rules install their calculator
// at start-up; until then the null calculator answers nothing for every
// figure (an avoid of 0, no counterattack), and the screens write an empty
// figure as "--".
//
// Targeted figures take the striking unit, its target, both items (either
// may be missing), the side ("attack", "defense", "splash") and the attack
// information (attacks so far, strikes within the current attack).

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "data/database/combat_bonus.h"

namespace qv {

class ItemObject;
class UnitObject;

// (attacks so far, strikes within the current attack), as the hooks take it.
using AttackInfo = std::pair<int, int>;

class CombatCalcs {
 public:
  virtual ~CombatCalcs() = default;

  // The unit's own figures with the item, before any target. Nothing for an
  // item without a damage (accuracy, critical) value.
  virtual std::optional<int> damage(const UnitObject& unit, const ItemObject& item) const = 0;
  virtual std::optional<int> accuracy(const UnitObject& unit, const ItemObject& item) const = 0;
  virtual std::optional<int> crit_accuracy(const UnitObject& /*unit*/, const ItemObject& /*item*/) const {
    return std::nullopt;
  }
  // With an item, or with none (null).
  virtual int avoid(const UnitObject& unit, const ItemObject* item) const = 0;
  virtual std::optional<int> attack_speed(const UnitObject& /*unit*/, const ItemObject& /*item*/) const {
    return std::nullopt;
  }

  // One strike's damage (at least the minimum damage), nothing without an
  // item or a damage value.
  virtual std::optional<int> compute_damage(UnitObject& /*unit*/, UnitObject& /*target*/, ItemObject* /*item*/,
                                            ItemObject* /*def_item*/, std::string_view /*mode*/,
                                            AttackInfo /*attack_info*/) const {
    return std::nullopt;
  }
  // The damage a strike partner adds: the damage after defence halved.
  virtual std::optional<int> compute_assist_damage(UnitObject& /*unit*/, UnitObject& /*target*/, ItemObject* /*item*/,
                                                   ItemObject* /*def_item*/, std::string_view /*mode*/,
                                                   AttackInfo /*attack_info*/) const {
    return std::nullopt;
  }
  // Hit and critical chance in percent, 0..100 (a hit of 10000 for an item
  // without a hit value).
  virtual std::optional<int> compute_hit(UnitObject& /*unit*/, UnitObject& /*target*/, ItemObject* /*item*/,
                                         ItemObject* /*def_item*/, std::string_view /*mode*/,
                                         AttackInfo /*attack_info*/) const {
    return std::nullopt;
  }
  virtual std::optional<int> compute_crit(UnitObject& /*unit*/, UnitObject& /*target*/, ItemObject* /*item*/,
                                          ItemObject* /*def_item*/, std::string_view /*mode*/,
                                          AttackInfo /*attack_info*/) const {
    return std::nullopt;
  }
  // How many times the unit attacks in the combat (0 without an item).
  virtual std::optional<int> compute_attack_phases(UnitObject& /*unit*/, UnitObject& /*target*/,
                                                   ItemObject* /*item*/, ItemObject* /*def_item*/,
                                                   std::string_view /*mode*/, AttackInfo /*attack_info*/) const {
    return std::nullopt;
  }
  // The strikes within one attack (1 plus extras).
  virtual std::optional<int> compute_multiattacks(UnitObject& /*unit*/, UnitObject& /*target*/, ItemObject* /*item*/,
                                                  std::string_view /*mode*/, AttackInfo /*attack_info*/) const {
    return std::nullopt;
  }
  // The weapon-triangle bonus of the pairing (the advantage, or the
  // disadvantage when `advantage` is false), its `modification` set.
  virtual std::optional<CombatBonus> compute_advantage(UnitObject& /*unit1*/, UnitObject& /*unit2*/,
                                                       ItemObject* /*item1*/, ItemObject* /*item2*/,
                                                       bool /*advantage*/) const {
    return std::nullopt;
  }
  // Whether the defender can strike back at the attacker with `dweapon`.
  virtual bool can_counterattack(UnitObject& /*attacker*/, ItemObject* /*aweapon*/, UnitObject& /*defender*/,
                                 ItemObject* /*dweapon*/) const {
    return false;
  }
};

class NullCombatCalcs final : public CombatCalcs {
 public:
  std::optional<int> damage(const UnitObject&, const ItemObject&) const override { return std::nullopt; }
  std::optional<int> accuracy(const UnitObject&, const ItemObject&) const override { return std::nullopt; }
  int avoid(const UnitObject&, const ItemObject*) const override { return 0; }
};

CombatCalcs& combat_calcs();
// Installs the calculator used from now on; null puts back the null
// calculator.
void install_combat_calcs(std::unique_ptr<CombatCalcs> calcs);

// The unit's equipped weapon, or nothing (also for no unit).
ItemObject* resolve_weapon(const UnitObject* unit);

}  // namespace qv
