/*
 * Decides which support pairs earn points after an event and passes each gain on to
 * support_changes(). The functions share one pattern: read the points from a support constant,
 * stop if supports are off or the constant is 0, then walk the database pairs and test who is
 * present and how near. They work from database pairs and not from run-time pairs, so a pair that
 * has no points yet can still gain. The end of a chapter also clears the chapter counters, which
 * has to come after its own gains.
 */
#include "engine/rules/support_points.h"

#include <algorithm>
#include <iterator>

#include "data/database/database.h"
#include "engine/component_system/resolve_policy.h"
#include "engine/board/target_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/support_changes.h"
#include "engine/rules/support_controller.h"
#include "utilities/geometry.h"

namespace qv {
namespace {

// The tiles the unit can attack from where it stands, forced (after an
// attack or a move too), with its equipped weapon.
std::set<Point> reach_of(UnitObject& unit) {
  // With no target system nothing can be reached, so every test that needs a reach fails.
  if (!game().target_system) return {};
  return game().target_system->get_attackable_positions(unit, nullptr, true);
}

bool supports_on() { return game().game_vars.get("_supports").truthy(); }

using SupportUnits = std::vector<std::shared_ptr<UnitObject>>;

// Null for an empty nid or a unit not in the list; callers use this to drop pairs with an absent
// member.
std::shared_ptr<UnitObject> member_of(const SupportUnits& units, const std::optional<std::string>& nid) {
  if (!nid) return nullptr;
  for (const auto& unit : units)
    if (unit->nid == *nid) return unit;
  return nullptr;
}

// Takes the list by value, so erasing the generic units leaves the caller's list as it was.
SupportUnits non_generic(SupportUnits units) {
  std::erase_if(units, [](const auto& unit) { return unit->generic; });
  return units;
}

// Whether two units of one team are close enough at the end of a turn to
// gain: with growth range 0, when they can both attack a tile where an
// enemy of both stands.
bool gains_at_end_of_turn(UnitObject& u1, UnitObject& u2, int range) {
  if (range == 0) {
    const std::set<Point> reach1 = reach_of(u1);
    const std::set<Point> reach2 = reach_of(u2);
    std::set<Point> shared;
    // set_intersection needs both ranges sorted alike, which two sets of the same type guarantee.
    std::set_intersection(reach1.begin(), reach1.end(), reach2.begin(), reach2.end(),
                          std::inserter(shared, shared.end()));
    // With no shared tile the answer is already known, so the search through all units is saved.
    if (shared.empty()) return false;
    for (const auto& other : game().get_all_units())
      if (other->position && shared.contains(*other->position) && truthy(skill_system::check_enemy(u1, other.get())) &&
          truthy(skill_system::check_enemy(u2, other.get())))
        return true;
    return false;
  }
  if (!u1.position || !u2.position) return false;
  // 99 drops the distance test only; both units must still be on the map because of the check
  // above.
  return range == 99 || calculate_distance(*u1.position, *u2.position) <= range;
}

void gain(const std::string& pair_nid, int points) { support_changes().increment_points(pair_nid, points); }

}  // namespace

void increment_end_chapter_supports() {
  if (!supports_on()) return;
  if (const int points = support_constant("chapter_points"); points != 0) {
    SupportUnits present = non_generic(game().get_all_units());
    // Walks a copy, because push_back on the list being walked could invalidate its iterators. A
    // carried unit is added so that it counts as present along with its carrier; one listed twice
    // does no harm, as member_of stops at the first match.
    for (const auto& unit : SupportUnits(present))
      if (const auto carried = unit->traveler ? game().get_unit(*unit->traveler) : nullptr;
          carried && !carried->generic)
        present.push_back(carried);
    for (const SupportPairPrefab& pair : db().support_pairs)
      if (member_of(present, pair.unit1) && member_of(present, pair.unit2)) gain(pair.nid(), points);
  }
  // Runs even when chapter_points is 0, and after the gains above, so those still count towards
  // the old chapter's limits.
  if (game().supports)
    for (const auto& pair : game().supports->support_pairs()) pair->reset();
}

// Walks the database pairs and not the units, so each pair is tested once and gains at most once
// per call.
std::vector<UnitNidPair> increment_team_end_turn_supports(const NID& team) {
  std::vector<UnitNidPair> gained;
  const int points = support_constant("end_turn_points");
  if (!supports_on() || points == 0) return gained;
  const int range = support_constant("growth_range");
  const SupportUnits units = non_generic(game().get_team_units(team));
  for (const SupportPairPrefab& pair : db().support_pairs) {
    const auto u1 = member_of(units, pair.unit1);
    const auto u2 = member_of(units, pair.unit2);
    if (!u1 || !u2 || !gains_at_end_of_turn(*u1, *u2, range)) continue;
    gain(pair.nid(), points);
    gained.emplace_back(u1->nid, u2->nid);
  }
  return gained;
}

std::vector<UnitNidPair> increment_unit_end_turn_supports(const UnitObject& unit) {
  std::vector<UnitNidPair> gained;
  const int points = support_constant("end_turn_points");
  if (!supports_on() || points == 0 || !unit.position) return gained;
  const int range = support_constant("growth_range");
  for (const auto& partner : non_generic(game().get_team_units(unit.team))) {
    // The unit is on its own team's list and must not be paired with itself.
    if (partner->nid == unit.nid) continue;
    for (const SupportPairPrefab* pair : db().support_pairs.get_pairs(unit.nid, partner->nid)) {
      // Both units are fetched in the pair's own order, so the result names them as the database
      // does, whichever of the two ended its turn.
      const auto u1 = game().get_unit(pair->unit1.value_or(""));
      const auto u2 = game().get_unit(pair->unit2.value_or(""));
      if (!u1 || !u2 || !gains_at_end_of_turn(*u1, *u2, range)) continue;
      gain(pair->nid(), points);
      gained.emplace_back(u1->nid, u2->nid);
    }
  }
  return gained;
}

// The result lists the pairs for which a gain was requested; gain returns nothing, so points cut
// by a limit do not show here.
std::vector<UnitNidPair> increment_end_combat_supports(const UnitObject& combatant, const UnitObject* target) {
  std::vector<UnitNidPair> gained;
  const int points = support_constant("combat_points");
  if (!supports_on() || points == 0 || !combatant.position) return gained;
  const int range = support_constant("growth_range");
  for (const auto& partner : non_generic(game().get_team_units(combatant.team))) {
    if (partner->nid == combatant.nid) continue;
    for (const SupportPairPrefab* pair : db().support_pairs.get_pairs(combatant.nid, partner->nid)) {
      bool gains;
      // Range 0 asks whether the partner could attack the target's tile; the combatant's own reach
      // is not tested. Without a target, range 0 falls to the other branch, where neither
      // condition holds and nobody gains. There, 99 accepts a partner even off the map, while a
      // range of 3 needs it placed at distance 3 or less.
      if (range == 0 && target)
        gains = target->position && reach_of(*partner).contains(*target->position);
      else
        gains = range == 99 || (range > 0 && partner->position &&
                                calculate_distance(*combatant.position, *partner->position) <= range);
      if (!gains) continue;
      gain(pair->nid(), points);
      gained.emplace_back(combatant.nid, partner->nid);
    }
  }
  return gained;
}

// Does no range or team check, so the caller decides whether the event counts. True means that a
// database pair was found and a gain requested, not that points were added.
bool increment_supports(const UnitObject& combatant, const UnitObject& partner, std::string_view constant) {
  const int points = support_constant(constant);
  if (!supports_on() || points == 0) return false;
  bool any = false;
  for (const SupportPairPrefab* pair : db().support_pairs.get_pairs(combatant.nid, partner.nid)) {
    gain(pair->nid(), points);
    any = true;
  }
  return any;
}

bool increment_interact_supports(const UnitObject& combatant, const UnitObject& target) {
  return increment_supports(combatant, target, "interact_points");
}

bool increment_pairup_supports(const UnitObject& combatant, const UnitObject& partner) {
  return increment_supports(combatant, partner, "pairup_points");
}

}  // namespace qv
