#pragma once
// CombatFigures: the combat figures of the rules. Every base number comes
// from a project equation (named through the formula hooks), every bonus
// from the weapon ranks, the weapon triangle, the supports and the item and
// skill hooks; nothing here tests an item's or a skill's kind.
//
// The same operations serve two sets. The main set (start-up installs it
// as `combat_calcs()`) and the expression copy that project expressions
// reach as `combat_calcs_no_dynamic`, which leaves out the skills'
// per-strike terms. The copy differs in exactly these places:
//   - compute_advantage is computed on every call instead of being
//     memoised until the game-state epoch changes (same result);
//   - can_counterattack does not ask the defender's skills `can_counter`;
//   - accuracy and avoid count leadership stars from the base "LEAD" stat;
//   - avoid, crit_avoid, defense and defense_speed ask the skills' modifier
//     with the item being avoided rather than the defender's own;
//   - compute_hit, compute_crit, compute_damage and compute_true_speed add
//     no skill dynamic terms (the item's stay);
//   - outspeed asks the target's skills for `def_double`;
//   - compute_attack_phases and compute_multiattacks add no skill term;
//   - expressions see no compute_advantage_attr (the scripting module's
//     choice; the per-strike figures use the same triangle term).
//
// A figure is worked out in fractions where an equation marked "float" or
// a fractional hook answer contributes; each operation answers a whole
// number, cut toward zero.

#include <optional>
#include <string>
#include <string_view>

#include "engine/component_system/epoch_memo.h"
#include "engine/rules/combat_calcs.h"

namespace qv {

class Database;

class CombatFigures final : public CombatCalcs {
 public:
  enum class Variant { main, no_dynamic };

  explicit CombatFigures(Variant variant = Variant::main) : variant_(variant) {}
  Variant variant() const { return variant_; }

  NID resolve_offensive_formula(UnitObject& unit, ItemObject* item, const FormulaHooks& hooks) const override;
  NID resolve_defensive_formula(UnitObject& unit, ItemObject* item, UnitObject* attacker, ItemObject* attack_item,
                                const FormulaHooks& hooks) const override;
  std::optional<CombatBonus> get_weapon_rank_bonus(UnitObject& unit, ItemObject* item) const override;
  SupportBonuses get_support_rank_bonus(UnitObject& unit, UnitObject* target) const override;
  std::optional<CombatBonus> compute_advantage(UnitObject& unit1, UnitObject& unit2, ItemObject* item1,
                                               ItemObject* item2, bool advantage = true) const override;
  int compute_advantage_attr(UnitObject& attacker, UnitObject& defender, ItemObject* weapon, ItemObject* def_weapon,
                             std::string_view effect) const override;
  bool can_counterattack(UnitObject& attacker, ItemObject* aweapon, UnitObject& defender,
                         ItemObject* dweapon) const override;

  std::optional<int> damage(const UnitObject& unit, const ItemObject* item) const override;
  std::optional<int> accuracy(const UnitObject& unit, const ItemObject* item) const override;
  std::optional<int> crit_accuracy(const UnitObject& unit, const ItemObject* item) const override;
  std::optional<int> attack_speed(const UnitObject& unit, const ItemObject* item) const override;
  int avoid(const UnitObject& unit, const ItemObject* item, const ItemObject* item_to_avoid = nullptr) const override;
  int crit_avoid(const UnitObject& unit, const ItemObject* item,
                 const ItemObject* item_to_avoid = nullptr) const override;
  int defense_speed(const UnitObject& unit, const ItemObject* item,
                    const ItemObject* item_to_avoid = nullptr) const override;
  int defense(const UnitObject& attacker, const UnitObject& defender, const ItemObject* def_item,
              const ItemObject* item = nullptr) const override;

  std::optional<int> compute_hit(UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item,
                                 std::string_view mode, AttackInfo attack_info, bool clamp_hit = true) const override;
  std::optional<int> compute_crit(UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item,
                                  std::string_view mode, AttackInfo attack_info) const override;
  std::optional<int> compute_damage(UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item,
                                    std::string_view mode, AttackInfo attack_info, bool crit = false,
                                    bool assist = false) const override;
  std::optional<int> compute_assist_damage(UnitObject& unit, UnitObject& target, ItemObject* item,
                                           ItemObject* def_item, std::string_view mode, AttackInfo attack_info,
                                           bool crit = false) const override;
  int compute_true_speed(UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item,
                         std::string_view mode, AttackInfo attack_info) const override;
  int outspeed(UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item, std::string_view mode,
               AttackInfo attack_info) const override;
  std::optional<int> compute_attack_phases(UnitObject& unit, UnitObject* target, ItemObject* item,
                                           ItemObject* def_item, std::string_view mode,
                                           AttackInfo attack_info) const override;
  std::optional<int> compute_multiattacks(UnitObject& unit, UnitObject* target, ItemObject* item,
                                          std::string_view mode, AttackInfo attack_info) const override;

 private:
  enum class Figure;
  struct StrikeRule;
  static const StrikeRule kHitRule;
  static const StrikeRule kCritRule;
  static const StrikeRule kSpeedRule;
  struct AdvantageKey {
    NID unit1;
    NID unit2;
    UID item1;
    UID item2;
    bool advantage;
    friend bool operator==(const AdvantageKey&, const AdvantageKey&) = default;
  };
  struct AdvantageKeyHash {
    std::size_t operator()(const AdvantageKey& key) const;
  };

  bool main() const { return variant_ == Variant::main; }
  // The static figures before the final cut to a whole number.
  std::optional<double> offensive(const UnitObject& unit, const ItemObject* item, Figure figure) const;
  double defensive(const UnitObject* attacker, const UnitObject& unit, const ItemObject* item,
                   const ItemObject* item_to_avoid, Figure figure) const;
  std::optional<CombatBonus> find_advantage(UnitObject& unit1, UnitObject& unit2, ItemObject& item1,
                                            ItemObject& item2, bool advantage) const;
  // The triangle term of a per-strike figure: the striker's effect against
  // the target's mirror effect.
  double triangle(UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item,
                  std::string_view effect, std::string_view mirror) const;
  // The per-target support term, which favours only the attacking side.
  double support(UnitObject& unit, UnitObject& target, std::string_view mode, double BonusEffects::*effect,
                 double BonusEffects::*mirror) const;
  double lead_stars(const UnitObject& unit) const;
  // A per-strike figure from the striker's static value, by its rule.
  double strike_value(double value, UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item,
                      std::string_view mode, AttackInfo attack_info, const StrikeRule& rule) const;

  Variant variant_;
  mutable EpochMemo<AdvantageKey, std::optional<CombatBonus>, AdvantageKeyHash> advantage_memo_;
};

// The true-speed margin needed to double: the equation whose nid in lower
// case is `speed_to_double`; nothing when the project has none (then
// nobody doubles).
std::optional<int> speed_to_double(const UnitObject& unit);
// Logs one warning when the database defines no doubling margin; the
// database load calls it.
void warn_without_doubling_margin(const Database& database);

}  // namespace qv
