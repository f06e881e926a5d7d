/*
 * Works out the numbers a combat forecast shows, keeping no state of its own and asking
 * combat_calcs() for the damage, hit, crit and strike figures. The result of forecast_flags
 * decides which rows exist, and the columns and the defender's shift must be given the same flags
 * to stay in step. Strike counts take two steps: phases, as attack_phases gives them, go into
 * attack_count or partner_count. An empty optional is passed along as a figure that does not
 * apply, not as zero.
 */
#include "engine/hud/forecast_rules.h"

#include <algorithm>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/combat_calcs.h"

namespace qv::hud {

namespace {

constexpr int NO_USES_LIMIT = 100;
constexpr int ROW_SHIFT = 16;

// Data that is not a number gives 100, so the std::min caps in attack_count leave any count up to
// 100 alone.
int uses_left(const ItemObject& item, const char* key) {
  const Value left = item.data.get(key);
  return left.is_number() ? static_cast<int>(left.as_number()) : NO_USES_LIMIT;
}

}  // namespace

ForecastFlags forecast_flags(const GameState& game, const UnitObject& attacker, const UnitObject& defender) {
  ForecastFlags flags;
  flags.grandmaster = game.rng_mode() == "Grandmaster";
  // Reads the grandmaster flag set just above, so that line has to come first.
  flags.crit = game.services().database().constants.is_on("crit") && !flags.grandmaster;
  flags.guard = game.services().database().constants.is_on("pairup") && (attacker.traveler || defender.traveler);
  return flags;
}

// Follows the height of forecast_column: four rows (HP, damage, hit, crit) mean no shift, and each
// row fewer or more moves 16 pixels. Grandmaster flags from forecast_flags also have crit off, so
// they give -16 - 16 = -32, or -16 with guard.
int defender_shift(const ForecastFlags& flags) {
  int shift = 0;
  if (!flags.crit) shift -= ROW_SHIFT;
  if (flags.grandmaster) shift -= ROW_SHIFT;
  if (flags.guard) shift += ROW_SHIFT;
  return shift;
}

bool attacker_has_partner(const Database& database, const UnitObject* a_assist, const UnitObject& attacker,
                          const UnitObject& defender) {
  return a_assist && database.constants.is_on("pairup") && !attacker.traveler && !defender.traveler;
}

bool defender_counters(UnitObject& attacker, ItemObject& weapon, UnitObject& defender) {
  ItemObject* def_weapon = resolve_weapon(&defender);
  return def_weapon && combat_calcs().can_counterattack(attacker, &weapon, defender, def_weapon);
}

bool defender_has_partner(const Database& database, const UnitObject* d_assist, UnitObject& attacker,
                          ItemObject& weapon, UnitObject& defender) {
  // The pairing test treats both combatants alike, so it serves the defender's assist too. It runs
  // first, and the counter rules are asked only when it passes.
  return attacker_has_partner(database, d_assist, attacker, defender) && defender_counters(attacker, weapon, defender);
}

std::optional<int> expected_damage(std::optional<int> damage, std::optional<int> hit) {
  if (!damage || !hit) return std::nullopt;
  // Multiplies before dividing: 15 damage at 85 hit is 1275 / 100 = 12, while 85 / 100 taken first
  // would be 0.
  return *damage * std::clamp(*hit, 0, 100) / 100;
}

std::vector<std::optional<int>> forecast_column(UnitObject& unit, ItemObject* item, UnitObject& target,
                                                ItemObject* target_item, std::string_view mode, bool counters,
                                                const ForecastFlags& flags) {
  const CombatCalcs& calcs = combat_calcs();
  // The braces make a list of one element, the HP; parentheses would make that many empty rows.
  std::vector<std::optional<int>> rows{unit.get_hp()};
  std::optional<int> damage;
  std::optional<int> hit;
  // Without a counter both figures stay empty but are still pushed below, so the rows keep their
  // places beside the other side's.
  if (counters) {
    damage = calcs.compute_damage(unit, target, item, target_item, mode, {0, 0});
    hit = calcs.compute_hit(unit, target, item, target_item, mode, {0, 0});
  }
  if (flags.grandmaster) {
    rows.push_back(expected_damage(damage, hit));
  } else {
    rows.push_back(damage);
    rows.push_back(hit);
    if (flags.crit)
      rows.push_back(counters ? calcs.compute_crit(unit, target, item, target_item, mode, {0, 0}) : std::nullopt);
  }
  // The flag is set when either combatant has a traveler, so the one without gets an empty row and
  // both columns stay equally long.
  if (flags.guard) rows.push_back(unit.traveler ? std::optional<int>(unit.get_guard_gauge()) : std::nullopt);
  return rows;
}

std::vector<std::optional<int>> partner_column(UnitObject& partner, UnitObject& target, ItemObject* target_item,
                                               std::string_view mode, const ForecastFlags& flags) {
  const CombatCalcs& calcs = combat_calcs();
  ItemObject* weapon = resolve_weapon(&partner);
  const std::optional<int> damage = calcs.compute_assist_damage(partner, target, weapon, target_item, mode, {0, 0});
  const std::optional<int> hit = calcs.compute_hit(partner, target, weapon, target_item, mode, {0, 0});
  if (flags.grandmaster) return {expected_damage(damage, hit)};
  std::vector<std::optional<int>> rows{damage, hit};
  if (flags.crit) rows.push_back(calcs.compute_crit(partner, target, weapon, target_item, mode, {0, 0}));
  return rows;
}

bool one_loss_per_combat(const ItemObject& item) {
  const ItemComponent* options = item.component("uses_options");
  if (!options || !options->value().is_dict()) return false;
  return options->value().get("one_loss_per_combat").truthy();
}

int attack_phases(UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* target_item,
                  std::string_view mode) {
  return combat_calcs().compute_attack_phases(unit, &target, item, target_item, mode, {0, 0}).value_or(0);
}

int attack_count(UnitObject& unit, UnitObject& target, ItemObject& item, std::string_view mode, int phases) {
  int count = phases;
  // Phases already count one strike each, so only the extras are added: 2 phases of 2 strikes give
  // 2 + 1 + 1 = 4. No answer counts as one strike and adds nothing.
  for (int k = 0; k < phases; ++k)
    count += combat_calcs().compute_multiattacks(unit, &target, &item, mode, {k, 0}).value_or(1) - 1;
  // Tested before the one-loss rule, so a defender's count is capped by "uses" even for an item
  // that loses one use per combat.
  if (mode == "defense") return std::min(count, uses_left(item, "uses"));
  if (one_loss_per_combat(item)) return count;
  return std::min({count, uses_left(item, "uses"), uses_left(item, "c_uses")});
}

int partner_count(const Database& database, UnitObject& partner, UnitObject& target, std::string_view mode,
                  int leader_phases) {
  ItemObject* weapon = resolve_weapon(&partner);
  const CombatCalcs& calcs = combat_calcs();
  // Here leader_phases plays no part. Otherwise each phase adds its whole strike count, and 0
  // phases give 0.
  if (database.constants.is_on("limit_attack_stance"))
    return calcs.compute_multiattacks(partner, &target, weapon, mode, {0, 0}).value_or(1);
  int count = 0;
  for (int k = 0; k < leader_phases; ++k)
    count += calcs.compute_multiattacks(partner, &target, weapon, mode, {k, 0}).value_or(1);
  return count;
}

}  // namespace qv::hud
