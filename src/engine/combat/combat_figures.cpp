/*
 * Computes the numbers of a fight: hit, critical, damage, speed and the count of strikes. A static
 * figure starts from an equation chosen by hooks, then takes the item's base value, rank and
 * support bonuses and modifiers, as laid out in one table. A strike figure adds the weapon
 * triangle, per-target supports and dynamic hooks, and subtracts the target's opposing static
 * figure. Values stay fractional between steps and become whole at set points, so the order of
 * steps affects results. main() switches on the dynamic skill hooks and the advantage memo. An
 * empty result means the figure does not exist, which differs from zero.
 */
#include "engine/combat/combat_figures.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>

#include "data/database/database.h"
#include "engine/board/line_of_sight.h"
#include "engine/board/target_system.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/equations.h"
#include "engine/rules/item_funcs.h"
#include "engine/rules/support_controller.h"
#include "utilities/geometry.h"
#include "utilities/logging.h"

namespace qv {

// The enumerators serve as indexes into kFigureRules. Adding or moving one means changing the
// table at the same place, or a figure is silently computed by another figure's rule.
enum class CombatFigures::Figure { accuracy, avoid, crit_accuracy, crit_avoid, damage, defense, attack_speed, defense_speed };

namespace {

// What makes one static figure: the hooks naming its equation, the item's
// base value (none for a defensive figure), the bonus effect it takes, and
// the item's and the skills' modifier hooks.
struct FigureRule {
  FormulaHooks formula;
  std::optional<int> (*base)(UnitObject*, ItemObject*);
  // A pointer to member, so that the same rule can pick its field out of both a weapon rank bonus
  // and a support bonus.
  double BonusEffects::*effect;
  Value (*item_modifier)(UnitObject*, ItemObject*);
  Value (*skill_modifier)(UnitObject&, ItemObject*);
};

// Pastes the figure's name into its four hook names. The hooks are positional, with the item
// before the skill and the plain formulas before the overrides, so their order must stay that of
// FormulaHooks.
#define QV_FORMULA(name, fallback)                                                                 \
  FormulaHooks {                                                                                   \
    &item_system::name##_formula, &skill_system::name##_formula, &item_system::name##_formula_override, \
        &skill_system::name##_formula_override, fallback                                           \
  }

// In the order of CombatFigures::Figure.
const std::array<FigureRule, 8> kFigureRules{{
    {QV_FORMULA(accuracy, "HIT"), &item_system::hit, &BonusEffects::accuracy, &item_system::modify_accuracy,
     &skill_system::modify_accuracy},
    {QV_FORMULA(avoid, "AVOID"), nullptr, &BonusEffects::avoid, &item_system::modify_avoid,
     &skill_system::modify_avoid},
    {QV_FORMULA(crit_accuracy, "CRIT_HIT"), &item_system::crit, &BonusEffects::crit,
     &item_system::modify_crit_accuracy, &skill_system::modify_crit_accuracy},
    {QV_FORMULA(crit_avoid, "CRIT_AVOID"), nullptr, &BonusEffects::dodge, &item_system::modify_crit_avoid,
     &skill_system::modify_crit_avoid},
    {QV_FORMULA(damage, "DAMAGE"), &item_system::damage, &BonusEffects::damage, &item_system::modify_damage,
     &skill_system::modify_damage},
    {QV_FORMULA(resist, "DEFENSE"), nullptr, &BonusEffects::resist, &item_system::modify_resist,
     &skill_system::modify_resist},
    {QV_FORMULA(attack_speed, "ATTACK_SPEED"), nullptr, &BonusEffects::attack_speed,
     &item_system::modify_attack_speed, &skill_system::modify_attack_speed},
    {QV_FORMULA(defense_speed, "DEFENSE_SPEED"), nullptr, &BonusEffects::defense_speed,
     &item_system::modify_defense_speed, &skill_system::modify_defense_speed},
}};

#undef QV_FORMULA

}  // namespace

// A per-strike figure built on a static one: the item's dynamic term, the
// triangle and per-target support terms of the striker's effect against
// the target's mirror effect, the target's opposing static figure, and the
// skills' dynamic terms of both sides.
struct CombatFigures::StrikeRule {
  using ItemDynamic = Value (*)(UnitObject*, ItemObject*, UnitObject*, ItemObject*, std::string_view,
                                const AttackInfo&, const Value&);
  using SkillDynamic = Value (*)(UnitObject&, ItemObject*, UnitObject*, ItemObject*, std::string_view,
                                 const AttackInfo&, const Value&);
  // Both names must be known to bonus_effect: compute_advantage_attr turns an unknown one into 0,
  // but support() applies the member pointer without a check.
  std::string_view effect;
  std::string_view mirror;
  Figure opposed;
  ItemDynamic item_dynamic;
  SkillDynamic skill_dynamic;
  // Called with the roles swapped, the target first and the striker as its opponent, and its
  // answer is subtracted.
  SkillDynamic target_dynamic;
};

// Hit, critical and speed share strike_value through these rules. Damage has none, because
// compute_damage must keep the value from before defence and handle halving, criticals and
// multipliers in its own order.
const CombatFigures::StrikeRule CombatFigures::kHitRule{"accuracy", "avoid", Figure::avoid,
                                                        &item_system::dynamic_accuracy,
                                                        &skill_system::dynamic_accuracy, &skill_system::dynamic_avoid};
const CombatFigures::StrikeRule CombatFigures::kCritRule{
    "crit", "dodge", Figure::crit_avoid, &item_system::dynamic_crit_accuracy, &skill_system::dynamic_crit_accuracy,
    &skill_system::dynamic_crit_avoid};
const CombatFigures::StrikeRule CombatFigures::kSpeedRule{
    "attack_speed", "defense_speed", Figure::defense_speed, &item_system::dynamic_attack_speed,
    &skill_system::dynamic_attack_speed, &skill_system::dynamic_defense_speed};

namespace {

// Deduces the enum type and indexes without a bounds check, relying on the table covering every
// enumerator.
template <typename F>
const FigureRule& rule_of(F figure) {
  return kFigureRules[static_cast<std::size_t>(figure)];
}

// The figures read run-time objects without changing them; the hooks take
// mutable ones because the effect hooks share their argument lists.
UnitObject& asked(const UnitObject& unit) { return const_cast<UnitObject&>(unit); }
// A null item stays null.
ItemObject* asked(const ItemObject* item) { return const_cast<ItemObject*>(item); }

// A hook with nothing to say counts as 0, which is neutral in a sum. In a product it wipes out the
// value, so the multiplier hooks must answer 1 for no change.
double number_or_zero(const Value& value) { return value.is_number() ? value.as_number() : 0.0; }

// A running value as the dynamic hooks receive it: whole when it is whole.
Value running(double value) {
  // 12.0 is passed on as the integer 12, and 12.5 as it is. The bound lies below 2^53, where
  // doubles still hold every whole number exactly, and it keeps infinity away from the integer
  // cast.
  if (value == std::trunc(value) && std::abs(value) < 9.0e15) return Value(static_cast<long long>(value));
  return Value(value);
}

// Rounds toward zero: 2.7 becomes 2 and -2.7 becomes -2.
int whole(double value) { return static_cast<int>(std::trunc(value)); }

double equation(const NID& nid, const UnitObject& unit) { return number_or_zero(equations::parser().get(nid, unit)); }

double constant(std::string_view nid) { return number_or_zero(db().constants.value(nid)); }

// Splash strikes count as attacks, so they receive the striker's per-target supports.
bool is_attacking(std::string_view mode) { return mode == "attack" || mode == "splash"; }

int sign(double value) { return (value > 0) - (value < 0); }

// The answer of a formula hook when it names an equation.
std::optional<NID> named(const std::optional<NID>& answer) {
  // An empty name counts as no answer, so the search goes on to the next hook instead of looking
  // up a nameless equation.
  if (answer && !answer->empty()) return answer;
  return std::nullopt;
}

// The position of a support rank in the project's list, 0 when unknown.
std::size_t rank_position(std::string_view rank) {
  const auto& ranks = db().support_ranks;
  for (std::size_t i = 0; i < ranks.size(); ++i)
    if (ranks[i].nid == rank) return i;
  // An unknown rank ties with the first one in the list, so it is among the first to go when the
  // ally limit cuts supports.
  return 0;
}

}  // namespace

// Multiplying between the parts makes the order of the units matter, as the advantage of one over
// the other is a different question from the reverse. The flag takes the lowest bit, so the
// advantage and disadvantage keys of the same pairing get different hashes.
std::size_t CombatFigures::AdvantageKeyHash::operator()(const AdvantageKey& key) const {
  std::size_t h = std::hash<NID>{}(key.unit1);
  h = h * 31 + std::hash<NID>{}(key.unit2);
  h = h * 31 + std::hash<UID>{}(key.item1);
  h = h * 31 + std::hash<UID>{}(key.item2);
  return h * 2 + (key.advantage ? 1 : 0);
}

// --- Formula resolution and bonuses ---

NID CombatFigures::resolve_offensive_formula(UnitObject& unit, ItemObject* item, const FormulaHooks& hooks) const {
  // The first hook that names an equation wins: skill override, item override, skill formula, item
  // formula, then the default. An item with its own hit formula therefore still yields to a
  // skill's override. Without an item its two hooks are skipped.
  if (hooks.skill_override)
    if (auto answer = named(hooks.skill_override(unit))) return *answer;
  if (item && hooks.item_override)
    if (auto answer = named(hooks.item_override(&unit, item))) return *answer;
  if (hooks.skill_formula)
    if (auto answer = named(hooks.skill_formula(unit))) return *answer;
  if (item && hooks.item_formula)
    if (auto answer = named(hooks.item_formula(&unit, item))) return *answer;
  return hooks.default_formula;
}

// Same precedence as the offensive version, but the item hooks are asked about the attacking item,
// so a weapon can choose which equation its target defends with. The attacker is null for every
// figure except defense, so those hooks can receive a null unit.
NID CombatFigures::resolve_defensive_formula(UnitObject& unit, ItemObject* /*item*/, UnitObject* attacker,
                                             ItemObject* attack_item, const FormulaHooks& hooks) const {
  if (hooks.skill_override)
    if (auto answer = named(hooks.skill_override(unit))) return *answer;
  if (attack_item && hooks.item_override)
    if (auto answer = named(hooks.item_override(attacker, attack_item))) return *answer;
  if (hooks.skill_formula)
    if (auto answer = named(hooks.skill_formula(unit))) return *answer;
  if (attack_item && hooks.item_formula)
    if (auto answer = named(hooks.item_formula(attacker, attack_item))) return *answer;
  return hooks.default_formula;
}

std::optional<CombatBonus> CombatFigures::get_weapon_rank_bonus(UnitObject& unit, ItemObject* item) const {
  if (!item) return std::nullopt;
  const std::optional<NID> type = item_system::weapon_type(&unit, item);
  if (!type || type->empty()) return std::nullopt;
  const WeaponType* record = db().weapons.get(*type);
  if (!record) return std::nullopt;
  const int wexp = unit.wexp.get(*type, 0);
  // Looks for the met rank with the highest requirement. With requirements of 1, 31 and 71 and a
  // weapon experience of 40, the entry for 31 is taken. On equal requirements the earlier entry
  // stays.
  const CombatBonus* best = nullptr;
  int best_requirement = 0;
  for (const CombatBonus& entry : record->rank_bonus) {
    // An entry for "All" ends the search at once, even if a ranked entry was already found.
    if (entry.weapon_rank == "All") return entry;
    const WeaponRank* rank = entry.weapon_rank ? db().weapon_ranks.get(*entry.weapon_rank) : nullptr;
    if (!rank || wexp < rank->requirement) continue;
    if (!best || rank->requirement > best_requirement) {
      best = &entry;
      best_requirement = rank->requirement;
    }
  }
  if (!best) return std::nullopt;
  return *best;
}

// Static figures ask with no target and strikes ask with one. Bonuses and partners come back as
// parallel lists, and a unit off the map gets neither.
SupportBonuses CombatFigures::get_support_rank_bonus(UnitObject& unit, UnitObject* target) const {
  SupportBonuses out;
  if (!unit.position) return out;
  // Per-target bonuses exist only when partners must reach the same enemy.
  if (target && support_constant("bonus_range") != 0) return out;
  GameState& g = game();
  if (!g.supports) return out;
  struct Found {
    SupportEffect bonus;
    UnitObject* partner;
    std::size_t rank;
  };
  std::vector<Found> found;
  for (SupportPair* pair : g.supports->get_bonus_pairs(unit.nid)) {
    if (pair->unlocked_ranks.empty()) continue;
    const NID& other = pair->unit1 == unit.nid ? pair->unit2 : pair->unit1;
    const std::shared_ptr<UnitObject> partner = g.get_unit(other);
    if (!partner || !partner->position) continue;
    // A partner counts once even if several pairs lead to it; the first pair that reaches is kept.
    if (std::any_of(found.begin(), found.end(), [&](const Found& f) { return f.partner == partner.get(); })) continue;
    bool reaches = false;
    // With a placed target, the partner must be able to attack the target's tile. Otherwise the
    // distance between the two partners decides. Without a target system nobody reaches the
    // target.
    if (target && target->position) {
      reaches = g.target_system &&
                g.target_system->get_attackable_positions(*partner, nullptr, true).contains(*target->position);
    } else {
      reaches = SupportController::check_bonus_range(unit, *partner);
    }
    if (!reaches) continue;
    // The last unlocked rank sets the bonus, so unlocked_ranks has to be kept in ascending order.
    const std::string& rank = pair->unlocked_ranks.back();
    found.push_back({SupportController::get_bonus(unit, *partner, rank), partner.get(), rank_position(rank)});
  }
  // A limit of zero or less means no limit.
  const int limit = support_constant("bonus_ally_limit");
  if (limit > 0 && found.size() > static_cast<std::size_t>(limit)) {
    // Keeps the highest ranks, and the stable sort leaves equal ranks in pair order. Rank
    // positions 1, 3, 1 with a limit of 2 leave the 3 and the first 1.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.rank > b.rank; });
    found.resize(static_cast<std::size_t>(limit));
  }
  for (Found& f : found) {
    out.bonuses.push_back(f.bonus);
    out.partners.push_back(f.partner);
  }
  return out;
}

std::optional<CombatBonus> CombatFigures::compute_advantage(UnitObject& unit1, UnitObject& unit2, ItemObject* item1,
                                                            ItemObject* item2, bool advantage) const {
  if (!item1 || !item2) return std::nullopt;
  // Outside main() the answer is worked out afresh and the memo is left untouched.
  if (!main()) return find_advantage(unit1, unit2, *item1, *item2, advantage);
  // The key holds identities and the flag, not weapon experience or hook answers. A stored result
  // stays as it was when those change, so the memo must not outlive such a change.
  return advantage_memo_.get({unit1.nid, unit2.nid, item1->uid, item2->uid, advantage},
                             [&] { return find_advantage(unit1, unit2, *item1, *item2, advantage); });
}

// Reads the advantage or disadvantage list of unit1's weapon type and finds the entry that fits
// unit2's type and unit1's rank. The result is empty if either side has no triangle type or either
// item ignores the triangle.
std::optional<CombatBonus> CombatFigures::find_advantage(UnitObject& unit1, UnitObject& unit2, ItemObject& item1,
                                                         ItemObject& item2, bool advantage) const {
  // The triangle override comes before the real weapon type, so an item can act as another type
  // here while its rank bonus still follows its own.
  const auto triangle_type = [](UnitObject& unit, ItemObject& item) {
    std::optional<NID> type = named(item_system::weapon_triangle_override(&unit, &item));
    return type ? type : named(item_system::weapon_type(&unit, &item));
  };
  const std::optional<NID> type1 = triangle_type(unit1, item1);
  const std::optional<NID> type2 = triangle_type(unit2, item2);
  if (!type1 || !type2) return std::nullopt;
  if (item_system::ignore_weapon_advantage(&unit1, &item1) || item_system::ignore_weapon_advantage(&unit2, &item2))
    return std::nullopt;
  // Two triangle-reversing items cancel; a zero factor removes the bonus.
  const double w1 = number_or_zero(item_system::modify_weapon_triangle(&unit1, &item1));
  const double w2 = number_or_zero(item_system::modify_weapon_triangle(&unit2, &item2));
  // The signs multiply but the sizes do not: the larger one is used. Factors 2 and 1 give 2, -2
  // and 1 give -2, and -1 and -1 give 1. An answer that is no number counts as 0.
  const double factor = sign(w1) * sign(w2) * std::max(std::abs(w1), std::abs(w2));
  const WeaponType* record = db().weapons.get(*type1);
  if (!record) return std::nullopt;
  const int wexp = unit1.wexp.get(*type1, 0);
  std::optional<CombatBonus> result;
  std::optional<int> best;
  for (const CombatBonus& entry : advantage ? record->advantage : record->disadvantage) {
    if (entry.weapon_type != "All" && entry.weapon_type != *type2) continue;
    if (entry.weapon_rank == "All") {
      // Scaling works on a copy, because the entry belongs to the database and would otherwise be
      // changed for later fights.
      CombatBonus copy = CombatBonus::copy(entry);
      copy.modify(factor);
      return copy;
    }
    const WeaponRank* rank = entry.weapon_rank ? db().weapon_ranks.get(*entry.weapon_rank) : nullptr;
    // The highest met requirement wins, and an equal one does not replace the earlier entry. The
    // optional allows a requirement of 0 to be chosen.
    if (!rank || wexp < rank->requirement || (best && rank->requirement <= *best)) continue;
    best = rank->requirement;
    result = CombatBonus::copy(entry);
    result->modify(factor);
  }
  return result;
}

// Adds the matching advantage and disadvantage entries, each truncated first: 1.5 and -0.5 give 1
// + 0 = 1. An unknown effect name gives 0.
int CombatFigures::compute_advantage_attr(UnitObject& attacker, UnitObject& defender, ItemObject* weapon,
                                          ItemObject* def_weapon, std::string_view effect) const {
  double BonusEffects::*member = bonus_effect(effect);
  if (!member) return 0;
  int total = 0;
  if (const auto bonus = compute_advantage(attacker, defender, weapon, def_weapon, true)) total += whole((*bonus).*member);
  if (const auto bonus = compute_advantage(attacker, defender, weapon, def_weapon, false)) total += whole((*bonus).*member);
  return total;
}

bool CombatFigures::can_counterattack(UnitObject& attacker, ItemObject* aweapon, UnitObject& defender,
                                      ItemObject* dweapon) const {
  // Tests run from refusals to range. Being armed with an available weapon comes first, then both
  // items' consent, the defender's skills under main(), line of sight and finally distance.
  if (!dweapon || !available(defender, *dweapon)) return false;
  if (!item_system::can_be_countered(&attacker, aweapon) || !item_system::can_counter(&defender, dweapon)) return false;
  if (main() && !skill_system::can_counter(defender)) return false;
  // Sight is tested only when both units are on the map.
  if (db().constants.is_on("line_of_sight") && !item_system::ignore_line_of_sight(&defender, dweapon) &&
      attacker.position && defender.position &&
      line_of_sight({*defender.position}, {*attacker.position}, 99).empty())
    return false;
  // An attacker without a position has no distance to test, so the range checks are passed over
  // and the counter is allowed.
  if (!attacker.position) return true;
  GameState& g = game();
  if (g.target_system && g.target_system->targets_in_range(defender, *dweapon).contains(*attacker.position))
    return true;
  if (skill_system::distant_counter(defender)) return true;
  // Skills can replace weapon range. A weapon that reaches exactly 2 tiles answers an adjacent
  // attacker only with close_counter or distant_counter, and close_counter works at distance 1
  // alone.
  return skill_system::close_counter(defender) && defender.position &&
         calculate_distance(*attacker.position, *defender.position) == 1;
}

// --- Static figures ---

double CombatFigures::lead_stars(const UnitObject& unit) const {
  // Sums LEAD over the unit's team. If the stars come to 3 and LEAD_HIT evaluates to 10, accuracy
  // rises by 30. Under main() the stat comes from get_stat, otherwise straight from the stored
  // stats.
  double stars = 0;
  for (const std::shared_ptr<UnitObject>& other : game().get_all_units())
    if (other->team == unit.team) stars += main() ? other->get_stat("LEAD") : other->stats.get("LEAD", 0);
  return stars;
}

std::optional<double> CombatFigures::offensive(const UnitObject& given_unit, const ItemObject* given_item,
                                               Figure figure) const {
  UnitObject& unit = asked(given_unit);
  // With no item given, the unit's current weapon is used, so callers can ask about a unit as it
  // stands.
  ItemObject* item = given_item ? asked(given_item) : resolve_weapon(&unit);
  if (!item) {
    // An unarmed unit has no hit, critical or damage figure, but it still has a speed: its defense
    // speed stands in.
    if (figure == Figure::attack_speed) return defensive(nullptr, unit, nullptr, nullptr, Figure::defense_speed);
    return std::nullopt;
  }
  const FigureRule& rule = rule_of(figure);
  double value = 0;
  if (rule.base) {
    const std::optional<int> base = rule.base(&unit, item);
    // A base hook without a value means that the item lacks this figure altogether. compute_hit
    // reads that as certain to hit, and compute_crit and compute_damage as nothing to show.
    if (!base) return std::nullopt;
    value = *base;
  }
  value += equation(resolve_offensive_formula(unit, item, rule.formula), unit);
  if (const auto rank = get_weapon_rank_bonus(unit, item)) value += std::trunc((*rank).*rule.effect);
  for (const SupportEffect& bonus : get_support_rank_bonus(unit, nullptr).bonuses) value += bonus.*rule.effect;
  // Base, equation, rank and supports are cut to a whole number together. Base 70, equation 12.5
  // and supports of 0.25 and 0.5 make 83.25, so 83. The modifiers below may bring in a new
  // fraction, which lasts into the strike calculation.
  value = std::trunc(value);
  if (figure == Figure::accuracy && db().constants.is_on("lead"))
    value += lead_stars(unit) * equation("LEAD_HIT", unit);
  value += number_or_zero(rule.item_modifier(&unit, item)) + number_or_zero(rule.skill_modifier(unit, item));
  // Speed is held at 0 here unless the project allows negatives, before the strike's own terms are
  // added.
  if (figure == Figure::attack_speed && !db().constants.is_on("allow_negative_as")) value = std::max(0.0, value);
  return value;
}

// Mirrors offensive() for the side being struck, but always yields a value: there is no item base,
// and an unarmed unit still defends. given_item is what the defender holds, item_to_avoid what it
// is struck with.
double CombatFigures::defensive(const UnitObject* attacker, const UnitObject& given_unit, const ItemObject* given_item,
                                const ItemObject* item_to_avoid, Figure figure) const {
  UnitObject& unit = asked(given_unit);
  ItemObject* item = asked(given_item);
  const FigureRule& rule = rule_of(figure);
  double value = equation(resolve_defensive_formula(unit, item, attacker ? &asked(*attacker) : nullptr,
                                                    asked(item_to_avoid), rule.formula),
                          unit);
  // The rank bonus comes from the defender's own weapon, so an unarmed unit gets none.
  if (const auto rank = get_weapon_rank_bonus(unit, item)) value += std::trunc((*rank).*rule.effect);
  for (const SupportEffect& bonus : get_support_rank_bonus(unit, nullptr).bonuses) value += bonus.*rule.effect;
  value = std::trunc(value);
  if (figure == Figure::avoid && db().constants.is_on("lead"))
    value += lead_stars(unit) * equation("LEAD_AVOID", unit);
  if (item) value += number_or_zero(rule.item_modifier(&unit, item));
  value += number_or_zero(rule.skill_modifier(unit, main() ? item : asked(item_to_avoid)));
  if (figure == Figure::defense_speed && !db().constants.is_on("allow_negative_as")) value = std::max(0.0, value);
  return value;
}

// The public figures truncate at the very end and pass on an empty result, so callers can tell a
// missing figure from 0.
std::optional<int> CombatFigures::accuracy(const UnitObject& unit, const ItemObject* item) const {
  if (const auto value = offensive(unit, item, Figure::accuracy)) return whole(*value);
  return std::nullopt;
}

std::optional<int> CombatFigures::crit_accuracy(const UnitObject& unit, const ItemObject* item) const {
  if (const auto value = offensive(unit, item, Figure::crit_accuracy)) return whole(*value);
  return std::nullopt;
}

std::optional<int> CombatFigures::damage(const UnitObject& unit, const ItemObject* item) const {
  if (const auto value = offensive(unit, item, Figure::damage)) return whole(*value);
  return std::nullopt;
}

std::optional<int> CombatFigures::attack_speed(const UnitObject& unit, const ItemObject* item) const {
  if (const auto value = offensive(unit, item, Figure::attack_speed)) return whole(*value);
  return std::nullopt;
}

int CombatFigures::avoid(const UnitObject& unit, const ItemObject* item, const ItemObject* item_to_avoid) const {
  return whole(defensive(nullptr, unit, item, item_to_avoid, Figure::avoid));
}

int CombatFigures::crit_avoid(const UnitObject& unit, const ItemObject* item, const ItemObject* item_to_avoid) const {
  return whole(defensive(nullptr, unit, item, item_to_avoid, Figure::crit_avoid));
}

int CombatFigures::defense_speed(const UnitObject& unit, const ItemObject* item,
                                 const ItemObject* item_to_avoid) const {
  return whole(defensive(nullptr, unit, item, item_to_avoid, Figure::defense_speed));
}

// Unlike the other defensive figures, this one passes the attacker on, so the attacking item's
// formula hooks know who wields it.
int CombatFigures::defense(const UnitObject& attacker, const UnitObject& defender, const ItemObject* def_item,
                           const ItemObject* item) const {
  return whole(defensive(&attacker, defender, def_item, item, Figure::defense));
}

// --- Per-strike figures ---

double CombatFigures::triangle(UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item,
                               std::string_view effect, std::string_view mirror) const {
  // What the striker gains minus what the target gains on the mirror effect. If the striker gets
  // 15 accuracy and the target 5 avoid, the result is 10.
  return compute_advantage_attr(unit, target, item, def_item, effect) -
         compute_advantage_attr(target, unit, def_item, item, mirror);
}

double CombatFigures::support(UnitObject& unit, UnitObject& target, std::string_view mode,
                              double BonusEffects::*effect, double BonusEffects::*mirror) const {
  double total = 0;
  // One side's supports count per strike: the striker's are added when it attacks, and the
  // target's mirror bonus is subtracted when the strike is a counter. Other modes give 0.
  if (is_attacking(mode)) {
    for (const SupportEffect& bonus : get_support_rank_bonus(unit, &target).bonuses) total += bonus.*effect;
  } else if (mode == "defense") {
    for (const SupportEffect& bonus : get_support_rank_bonus(target, &unit).bonuses) total -= bonus.*mirror;
  }
  return total;
}

// Traced with numbers: accuracy 85.5 plus 15 from the triangle is 100.5, cut to 100. An avoid of
// 30 leaves 70, a striker's skill adding 5 makes 75, and a target's skill worth 10 leaves 65. Each
// dynamic hook is given the value reached so far, so moving a step changes what the later hooks
// see.
double CombatFigures::strike_value(double value, UnitObject& unit, UnitObject& target, ItemObject* item,
                                   ItemObject* def_item, std::string_view mode, AttackInfo attack_info,
                                   const StrikeRule& rule) const {
  // The dynamic hooks see the weapon the target has now, while the triangle and the defensive
  // figure use the def_item passed in. The two can differ.
  ItemObject* target_weapon = resolve_weapon(&target);
  value += number_or_zero(rule.item_dynamic(&unit, item, &target, target_weapon, mode, attack_info, running(value)));
  value += triangle(unit, target, item, def_item, rule.effect, rule.mirror);
  value += support(unit, target, mode, bonus_effect(rule.effect), bonus_effect(rule.mirror));
  value = std::trunc(value);
  value -= defensive(nullptr, target, def_item, item, rule.opposed);
  if (main()) {
    value += number_or_zero(rule.skill_dynamic(unit, item, &target, target_weapon, mode, attack_info, running(value)));
    // The target's skills answer last and see the value with the striker's skills already applied.
    value -= number_or_zero(rule.target_dynamic(target, target_weapon, &unit, item, mode, attack_info, running(value)));
  }
  return value;
}

std::optional<int> CombatFigures::compute_hit(UnitObject& unit, UnitObject& target, ItemObject* item,
                                              ItemObject* def_item, std::string_view mode, AttackInfo attack_info,
                                              bool clamp_hit) const {
  if (!item) return std::nullopt;
  const std::optional<double> accuracy_value = offensive(unit, item, Figure::accuracy);
  // An item without a hit value cannot miss.
  if (!accuracy_value) return 10000;
  const double hit = strike_value(*accuracy_value, unit, target, item, def_item, mode, attack_info, kHitRule);
  // Without clamping, a hit above 100 is kept, so callers can see by how much it exceeds
  // certainty. A negative one still becomes 0.
  return whole(clamp_hit ? std::clamp(hit, 0.0, 100.0) : std::max(0.0, hit));
}

std::optional<int> CombatFigures::compute_crit(UnitObject& unit, UnitObject& target, ItemObject* item,
                                               ItemObject* def_item, std::string_view mode,
                                               AttackInfo attack_info) const {
  if (!item) return std::nullopt;
  const std::optional<double> crit_value = offensive(unit, item, Figure::crit_accuracy);
  if (!crit_value) return std::nullopt;
  double crit = strike_value(*crit_value, unit, target, item, def_item, mode, attack_info, kCritRule);
  // The multiplier works on what is left after the target's avoidance, before truncation: 12.5
  // times 3 is 37.5, so 37.
  crit *= number_or_zero(skill_system::crit_multiplier(unit, item, &target, resolve_weapon(&target), mode, attack_info,
                                               running(crit)));
  return std::clamp(whole(crit), 0, 100);
}

std::optional<int> CombatFigures::compute_damage(UnitObject& unit, UnitObject& target, ItemObject* item,
                                                 ItemObject* def_item, std::string_view mode, AttackInfo attack_info,
                                                 bool crit, bool assist) const {
  if (!item) return std::nullopt;
  const std::optional<double> damage_value = offensive(unit, item, Figure::damage);
  if (!damage_value) return std::nullopt;
  ItemObject* target_weapon = resolve_weapon(&target);
  double value = *damage_value;
  value += number_or_zero(item_system::dynamic_damage(&unit, item, &target, def_item, mode, attack_info, running(value)));
  // Skill damage comes before the triangle and supports here, unlike in strike_value, so these
  // hooks see a value without those terms. It is also part of the might kept below.
  if (main())
    value += number_or_zero(skill_system::dynamic_damage(unit, item, &target, def_item, mode, attack_info, running(value)));
  value += triangle(unit, target, item, def_item, "damage", "resist");
  value += support(unit, target, mode, &BonusEffects::damage, &BonusEffects::resist);
  value = std::trunc(value);
  // Kept from before defence for two uses: the target's dynamic resist hook receives it, and a
  // piercing critical adds a share of it.
  const double might = value;
  value -= defensive(&unit, target, def_item, item, Figure::defense);
  if (main())
    value -= number_or_zero(skill_system::dynamic_resist(target, target_weapon, &unit, item, mode, attack_info, running(might)));
  // Halving comes before the minimum, so an assist strike can still be raised to min_damage. 7
  // becomes 3, and because floor rounds down, -3 becomes -2.
  if (assist) value = std::floor(value / 2);
  const double min_damage = constant("min_damage");
  value = std::trunc(std::max(min_damage, value));
  if (crit || skill_system::crit_anyway(unit)) {
    // A critical multiplies what got through defence. With might 20, defence 8 and a multiplier of
    // 3, 12 becomes 36; a pierce factor of 0.5 then adds 10 from the might, making 46. A skill may
    // name another equation for each part.
    value *= equation(skill_system::critical_multiplier_formula(unit).value_or("CRIT_MULT"), unit);
    value += equation(skill_system::critical_addition_formula(unit).value_or("CRIT_ADD"), unit);
    value += number_or_zero(item_system::modify_crit_damage(&unit, item)) + number_or_zero(skill_system::modify_crit_damage(unit, item));
    const double pierce = equation(skill_system::pierce_critical_multiplier_formula(unit).value_or("PIERCE_CRIT"), unit);
    if (pierce != 0) value += might * pierce;
  }
  // Both multipliers come after the critical, and the second sees the result of the first.
  value *= number_or_zero(skill_system::damage_multiplier(unit, item, &target, target_weapon, mode, attack_info, running(value)));
  value *= number_or_zero(
      skill_system::resist_multiplier(target, target_weapon, &unit, item, mode, attack_info, running(value)));
  // The minimum is applied again because the multipliers can push the value below it. Even a
  // multiplier of 0 leaves min_damage.
  return whole(std::max(min_damage, value));
}

std::optional<int> CombatFigures::compute_assist_damage(UnitObject& unit, UnitObject& target, ItemObject* item,
                                                        ItemObject* def_item, std::string_view mode,
                                                        AttackInfo attack_info, bool crit) const {
  return compute_damage(unit, target, item, def_item, mode, attack_info, crit, true);
}

int CombatFigures::compute_true_speed(UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item,
                                      std::string_view mode, AttackInfo attack_info) const {
  const double speed = offensive(unit, item, Figure::attack_speed).value_or(0);
  // The lead over the target is not clamped, so a slower unit gets a negative number.
  return whole(strike_value(speed, unit, target, item, def_item, mode, attack_info, kSpeedRule));
}

// Yields 1 or 0 so that compute_attack_phases can add it directly to its count.
int CombatFigures::outspeed(UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* def_item,
                            std::string_view mode, AttackInfo attack_info) const {
  if (!item || !item_system::can_double(&unit, item) || skill_system::no_double(unit)) return 0;
  // A countering unit needs either the def_double constant or a skill to strike twice.
  if (mode == "defense" && !db().constants.is_on("def_double") &&
      !skill_system::def_double(main() ? unit : target))
    return 0;
  const std::optional<int> margin = speed_to_double(unit);
  if (!margin) return 0;
  // Reaching the margin is enough: with a margin of 4, a lead of exactly 4 doubles and 3 does not.
  return compute_true_speed(unit, target, item, def_item, mode, attack_info) >= *margin ? 1 : 0;
}

std::optional<int> CombatFigures::compute_attack_phases(UnitObject& unit, UnitObject* target, ItemObject* item,
                                                        ItemObject* def_item, std::string_view mode,
                                                        AttackInfo attack_info) const {
  // No item means zero phases, whereas compute_multiattacks gives an empty result.
  if (!item) return 0;
  ItemObject* target_weapon = resolve_weapon(target);
  double count =
      1 + number_or_zero(item_system::dynamic_attacks(&unit, item, target, target_weapon, mode, attack_info, Value(1)));
  if (main())
    count += number_or_zero(skill_system::dynamic_attacks(unit, item, target, target_weapon, mode, attack_info, running(count)));
  // The speed bonus needs an opponent. One basic phase, no dynamic extras and a fast enough unit
  // make 2.
  if (target) count += outspeed(unit, *target, item, def_item, mode, attack_info);
  return whole(count);
}

std::optional<int> CombatFigures::compute_multiattacks(UnitObject& unit, UnitObject* target, ItemObject* item,
                                                       std::string_view mode, AttackInfo attack_info) const {
  if (!item) return std::nullopt;
  ItemObject* target_weapon = resolve_weapon(target);
  // Starts from a single strike and takes extras from the hooks alone; speed plays no part here.
  double count =
      1 + number_or_zero(item_system::dynamic_multiattacks(&unit, item, target, target_weapon, mode, attack_info, Value(1)));
  if (main())
    count += number_or_zero(
        skill_system::dynamic_multiattacks(unit, item, target, target_weapon, mode, attack_info, running(count)));
  return whole(count);
}

// --- The doubling margin ---

std::optional<int> speed_to_double(const UnitObject& unit) {
  const Parser& parser = equations::parser();
  // The equation is optional, so its presence is tested before the call. An empty margin turns
  // doubling off in outspeed(). The margin is worked out per unit and may differ between them.
  if (!parser.has_member("speed_to_double")) return std::nullopt;
  return whole_number(parser.call("speed_to_double", unit));
}

void warn_without_doubling_margin(const Database& database) {
  for (const Equation& equation : database.equations) {
    std::string lower = equation.nid;
    // Equation names are compared in lower case. The unsigned char parameter is needed because
    // std::tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // An equation with an empty expression counts as absent, so the warning still appears for it.
    if (lower == "speed_to_double" && !equation.expression.empty()) return;
  }
  QV_WARNING("The project defines no SPEED_TO_DOUBLE equation: no unit strikes twice for speed");
}

}  // namespace qv
