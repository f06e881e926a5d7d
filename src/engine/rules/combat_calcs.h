#pragma once
// The combat figures: what a unit shows for itself with an item (the unit
// box, the item panel) and what one strike of a combat would do (the
// solver, the forecasts, the pair-up choice, the AI). Start-up installs the
// real calculator (engine/combat/combat_figures.h); until then, and in
// tests that install nothing, the null calculator answers nothing for
// every figure (an avoid of 0, no counterattack), and the screens write an
// empty figure as "--". "No value" is always an empty optional, never 0.
//
// Targeted figures take the striking unit, its target, both items (either
// may be missing), the side ("attack", "defense", "splash") and the attack
// information (attacks so far, strikes within the current attack).

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "data/database/combat_bonus.h"
#include "engine/rules/support_effect.h"
#include "utilities/types.h"

namespace qv {

class ItemObject;
class UnitObject;

// (attacks so far, strikes within the current attack), as the hooks take it.
using AttackInfo = std::pair<int, int>;

// The hooks that name the equation of one figure: the item's formula and
// override hooks (asked with a unit, possibly none, and the item), the
// skills' formula and override hooks, and the equation used when none of
// them answers.
struct FormulaHooks {
  using ItemHook = std::function<std::optional<NID>(UnitObject*, ItemObject*)>;
  using SkillHook = std::function<std::optional<NID>(UnitObject&)>;
  ItemHook item_formula;
  SkillHook skill_formula;
  ItemHook item_override;
  SkillHook skill_override;
  NID default_formula;
};

// The support bonuses a unit receives and, beside each, the partner that
// gives it.
struct SupportBonuses {
  std::vector<SupportEffect> bonuses;
  std::vector<UnitObject*> partners;
};

// The effect of a combat bonus by name ("accuracy", "avoid", ...); null
// for a name that is no effect.
double BonusEffects::*bonus_effect(std::string_view effect);

class CombatCalcs {
 public:
  virtual ~CombatCalcs() = default;

  // --- Formula resolution and bonuses ---
  // The equation of an offensive figure of the unit with the item (none
  // for the unit alone); of a defensive figure of `unit` against the
  // attacking item (the unit's own item is not consulted).
  virtual NID resolve_offensive_formula(UnitObject& /*unit*/, ItemObject* /*item*/,
                                        const FormulaHooks& hooks) const {
    return hooks.default_formula;
  }
  virtual NID resolve_defensive_formula(UnitObject& /*unit*/, ItemObject* /*item*/, UnitObject* /*attacker*/,
                                        ItemObject* /*attack_item*/, const FormulaHooks& hooks) const {
    return hooks.default_formula;
  }
  // The best rank bonus of the item's weapon type the unit qualifies for.
  virtual std::optional<CombatBonus> get_weapon_rank_bonus(UnitObject& /*unit*/, ItemObject* /*item*/) const {
    return std::nullopt;
  }
  // The unit's support bonuses: the static ones without a target, the
  // per-target ones (partners that can attack the target's tile) with one.
  virtual SupportBonuses get_support_rank_bonus(UnitObject& /*unit*/, UnitObject* /*target*/) const { return {}; }
  // The weapon-triangle bonus of the pairing (the advantage, or the
  // disadvantage when `advantage` is false), its `modification` set.
  virtual std::optional<CombatBonus> compute_advantage(UnitObject& /*unit1*/, UnitObject& /*unit2*/,
                                                       ItemObject* /*item1*/, ItemObject* /*item2*/,
                                                       bool /*advantage*/ = true) const {
    return std::nullopt;
  }
  // The whole part of one effect of the advantage plus that of the
  // disadvantage.
  virtual int compute_advantage_attr(UnitObject& /*attacker*/, UnitObject& /*defender*/, ItemObject* /*weapon*/,
                                     ItemObject* /*def_weapon*/, std::string_view /*effect*/) const {
    return 0;
  }
  // Whether the defender can strike back at the attacker with `dweapon`.
  virtual bool can_counterattack(UnitObject& /*attacker*/, ItemObject* /*aweapon*/, UnitObject& /*defender*/,
                                 ItemObject* /*dweapon*/) const {
    return false;
  }

  // --- The unit's own figures ---
  // Offensive figures with the item (the equipped weapon when none is
  // given); nothing without an item or for an item without a damage
  // (accuracy, critical) value.
  virtual std::optional<int> damage(const UnitObject& /*unit*/, const ItemObject* /*item*/) const {
    return std::nullopt;
  }
  virtual std::optional<int> accuracy(const UnitObject& /*unit*/, const ItemObject* /*item*/) const {
    return std::nullopt;
  }
  virtual std::optional<int> crit_accuracy(const UnitObject& /*unit*/, const ItemObject* /*item*/) const {
    return std::nullopt;
  }
  // Without an item: the unit's defense speed.
  virtual std::optional<int> attack_speed(const UnitObject& /*unit*/, const ItemObject* /*item*/) const {
    return std::nullopt;
  }
  // Defensive figures of the unit with its item (or none) against the item
  // it avoids (or none).
  virtual int avoid(const UnitObject& /*unit*/, const ItemObject* /*item*/,
                    const ItemObject* /*item_to_avoid*/ = nullptr) const {
    return 0;
  }
  virtual int crit_avoid(const UnitObject& /*unit*/, const ItemObject* /*item*/,
                         const ItemObject* /*item_to_avoid*/ = nullptr) const {
    return 0;
  }
  virtual int defense_speed(const UnitObject& /*unit*/, const ItemObject* /*item*/,
                            const ItemObject* /*item_to_avoid*/ = nullptr) const {
    return 0;
  }
  // The defender's defense against the attacker's item (or none).
  virtual int defense(const UnitObject& /*attacker*/, const UnitObject& /*defender*/, const ItemObject* /*def_item*/,
                      const ItemObject* /*item*/ = nullptr) const {
    return 0;
  }

  // --- One strike ---
  // Hit chance in percent: 10000 for an item without a hit value (it
  // cannot miss); clamped to 0..100 with `clamp_hit`, else only raised to 0.
  virtual std::optional<int> compute_hit(UnitObject& /*unit*/, UnitObject& /*target*/, ItemObject* /*item*/,
                                         ItemObject* /*def_item*/, std::string_view /*mode*/,
                                         AttackInfo /*attack_info*/, bool /*clamp_hit*/ = true) const {
    return std::nullopt;
  }
  // Critical chance, 0..100; nothing for an item without a critical value.
  virtual std::optional<int> compute_crit(UnitObject& /*unit*/, UnitObject& /*target*/, ItemObject* /*item*/,
                                          ItemObject* /*def_item*/, std::string_view /*mode*/,
                                          AttackInfo /*attack_info*/) const {
    return std::nullopt;
  }
  // One strike's damage (at least the minimum damage), critical or not; a
  // strike partner's (`assist`) is halved before the minimum applies.
  virtual std::optional<int> compute_damage(UnitObject& /*unit*/, UnitObject& /*target*/, ItemObject* /*item*/,
                                            ItemObject* /*def_item*/, std::string_view /*mode*/,
                                            AttackInfo /*attack_info*/, bool /*crit*/ = false,
                                            bool /*assist*/ = false) const {
    return std::nullopt;
  }
  // compute_damage with `assist` set.
  virtual std::optional<int> compute_assist_damage(UnitObject& /*unit*/, UnitObject& /*target*/, ItemObject* /*item*/,
                                                   ItemObject* /*def_item*/, std::string_view /*mode*/,
                                                   AttackInfo /*attack_info*/, bool /*crit*/ = false) const {
    return std::nullopt;
  }
  // Attack speed less the target's defense speed; may be negative.
  virtual int compute_true_speed(UnitObject& /*unit*/, UnitObject& /*target*/, ItemObject* /*item*/,
                                 ItemObject* /*def_item*/, std::string_view /*mode*/,
                                 AttackInfo /*attack_info*/) const {
    return 0;
  }
  // 1 when the unit strikes twice for speed, else 0.
  virtual int outspeed(UnitObject& /*unit*/, UnitObject& /*target*/, ItemObject* /*item*/, ItemObject* /*def_item*/,
                       std::string_view /*mode*/, AttackInfo /*attack_info*/) const {
    return 0;
  }
  // How many times the unit attacks in the combat (0 without an item).
  virtual std::optional<int> compute_attack_phases(UnitObject& /*unit*/, UnitObject* /*target*/,
                                                   ItemObject* /*item*/, ItemObject* /*def_item*/,
                                                   std::string_view /*mode*/, AttackInfo /*attack_info*/) const {
    return std::nullopt;
  }
  // The strikes within one attack (1 plus extras); nothing without an item.
  virtual std::optional<int> compute_multiattacks(UnitObject& /*unit*/, UnitObject* /*target*/, ItemObject* /*item*/,
                                                  std::string_view /*mode*/, AttackInfo /*attack_info*/) const {
    return std::nullopt;
  }
};

class NullCombatCalcs final : public CombatCalcs {};

CombatCalcs& combat_calcs();
// Installs the calculator used from now on; null puts back the null
// calculator.
void install_combat_calcs(std::unique_ptr<CombatCalcs> calcs);

// The unit's equipped weapon, or nothing (also for no unit).
ItemObject* resolve_weapon(const UnitObject* unit);

}  // namespace qv
