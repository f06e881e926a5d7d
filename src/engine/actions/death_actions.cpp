/*
 * Three undoable actions: Die takes a unit out of play, Resurrect clears its dead flag, and
 * Transfer swaps the partners carried by two units. Die prepares the steps that concern only the
 * unit in its constructor, and leaves the partner's steps to the first apply, when it reads who is
 * carried. A redo runs the stored steps again instead of choosing new ones. Transfer tells the
 * skill system about the old pairs before the swap and about the new ones after it, in both
 * directions.
 */
#include "engine/actions/death_actions.h"

#include "data/database/database.h"
#include "engine/actions/rescue_pairup_actions.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/rules/phase_controller.h"
#include "engine/rules/support_controller.h"
#include "utilities/logging.h"

namespace qv {

namespace {

constexpr const char* kResurrected = "_resurrect";

// A project without the constant, or a game with no current mode, counts as no.
bool deaths_lock_supports(const GameState& game) {
  const auto& mode = game.current_mode;
  return db().support_constants.contains("break_supports_on_death") &&
         db().support_constants.value("break_supports_on_death").truthy() && mode && mode->permadeath;
}

// The set-down of the dying unit's partner: a Separate with pair-up on,
// else a Drop on the unit's tile; a carrier with no tile only lets go.
std::shared_ptr<Action> set_down(GameState& game, const std::shared_ptr<UnitObject>& unit,
                                 const std::shared_ptr<UnitObject>& partner) {
  // The position is passed on as it is, perhaps empty; Drop needs a real tile, so it is
  // dereferenced only after the check below.
  if (db().constants.is_on("pairup")) return std::make_shared<Separate>(game, unit, partner, unit->position);
  if (unit->position) return std::make_shared<Drop>(game, unit, partner, *unit->position);
  return std::make_shared<RemovePartner>(unit);
}

}  // namespace

// --- Die ---

Die::Die(GameState& game, std::shared_ptr<UnitObject> unit_in) : unit(std::move(unit_in)) {
  // With a null unit the other fields stay empty, and die and on_reverse return at once.
  if (!unit) return;
  old_pos = unit->position;
  // Stays null for a unit with no tile, and then both directions skip this step.
  if (unit->position) leave_map = std::make_shared<LeaveMap>(unit);
  // The locks are chosen here, so a later change of mode does not alter what a redo locks. The
  // unit may stand on either side of a pair: for A, the pairs A-B and C-A give two locks, and B-C
  // gives none.
  if (deaths_lock_supports(game))
    for (const SupportPairPrefab& prefab : db().support_pairs)
      if (prefab.unit1 == unit->nid || prefab.unit2 == unit->nid)
        lock_all_support_ranks.push_back(std::make_shared<LockAllSupportRanks>(game, prefab.nid()));
  if (db().constants.is_on("initiative")) initiative_action = std::make_shared<RemoveInitiative>(game, unit);
}

void Die::die(GameState& game, bool first_time) {
  if (!unit) return;
  if (first_time) {
    // Cleared so that a fresh apply without a partner leaves no earlier set-down for a redo or
    // undo to run.
    drop = nullptr;
    partner_reset = nullptr;
    if (unit->traveler) {
      if (auto partner = game.get_unit(*unit->traveler)) {
        // set_down reads the unit's tile, so this must come before leave_map takes the unit off
        // the map.
        drop = set_down(game, unit, partner);
        drop->apply(game);
        // The partner gets a fresh turn only when another team's phase is running; in its own
        // team's phase its turn state is left alone.
        if (game.phase && game.phase->get_current() != partner->team) {
          partner_reset = std::make_shared<Reset>(partner);
          partner_reset->apply(game);
        }
      } else {
        QV_ERROR("Die: {} carries {}, who is not registered", unit->nid, *unit->traveler);
      }
    }
  } else {
    // The partner set down and reset as the first death did, whatever the
    // phase is now.
    if (drop) drop->execute(game);
    if (partner_reset) partner_reset->execute(game);
  }
  if (db().constants.is_on("initiative") && initiative_action) {
    if (first_time) initiative_action->apply(game);
    else initiative_action->execute(game);
  }
  if (leave_map) {
    if (first_time) leave_map->apply(game);
    else leave_map->execute(game);
  }
  for (const auto& lock : lock_all_support_ranks) lock->apply(game);
  unit->dead = true;
  unit->is_dying = false;
}

void Die::on_reverse(GameState& game) {
  if (!unit) return;
  Value resurrected = game.level_vars.get(kResurrected);
  // The first undone death finds the variable unset and starts an empty set; the extended value is
  // then stored back whole.
  if (!resurrected.is_set()) resurrected = Value::set();
  resurrected.push_back(Value(unit->nid));
  game.level_vars.set(kResurrected, std::move(resurrected));
  unit->dead = false;
  // Takes back the fade_out that DeathManager puts on a dying unit's sprite.
  unit->sprite().set_transition("normal");
  unit->sprite().change_state("normal");
  if (db().constants.is_on("initiative") && initiative_action) initiative_action->reverse(game);
  for (const auto& lock : lock_all_support_ranks) lock->reverse(game);
  // The unit returns to the map before the partner's steps are undone, and the set-down, applied
  // first, is undone last.
  if (leave_map) leave_map->reverse(game);
  if (partner_reset) partner_reset->reverse(game);
  if (drop) drop->reverse(game);
}

// --- Resurrect ---

Resurrect::Resurrect(std::shared_ptr<UnitObject> unit_in)
    : unit(std::move(unit_in)), old_dead(unit && unit->dead) {}

void Resurrect::on_apply(GameState& game) {
  if (!unit) return;
  unit->dead = false;
  unit->sprite().set_transition("normal");
  unit->sprite().change_state("normal");
}

// Restores the flag seen at construction, so undoing this on a unit that was alive leaves it
// alive.
void Resurrect::on_reverse(GameState& game) {
  if (unit) unit->dead = old_dead;
}

// --- Transfer ---

namespace {

std::shared_ptr<UnitObject> partner_of(GameState& game, const UnitObject& unit) {
  return unit.traveler ? game.get_unit(*unit.traveler) : nullptr;
}

// Finds the partner through the carrier's traveler, so it reaches the old partner only if called
// before the swap; pair_with must follow the swap for the same reason.
void separate_from(GameState& game, UnitObject& carrier) {
  if (auto partner = partner_of(game, carrier)) skill_system::on_separate(*partner, &carrier);
}

void pair_with(GameState& game, UnitObject& carrier) {
  if (auto partner = partner_of(game, carrier)) skill_system::on_pairup(*partner, &carrier);
}

}  // namespace

Transfer::Transfer(std::shared_ptr<UnitObject> unit_in, std::shared_ptr<UnitObject> other_in)
    : unit(std::move(unit_in)), other(std::move(other_in)) {
  // Both directions work from these snapshots, not from the live gauges.
  if (unit) unit_gauge = unit->get_guard_gauge();
  if (other) other_gauge = other->get_guard_gauge();
}

void Transfer::on_apply(GameState& game) {
  if (!unit || !other) return;
  if (auto partner = partner_of(game, *unit)) {
    skill_system::on_separate(*partner, unit.get());
    unit->lead_unit = true;
    partner->lead_unit = false;
  }
  separate_from(game, *other);
  // Read before the swap, so both flags describe the old pairs.
  const bool unit_pairs = unit->traveler.has_value();
  const bool other_pairs = other->traveler.has_value();
  if (unit_pairs && other_pairs) {
    // Each half is rounded down by itself: gauges 7 and 4 give both units 3 + 2 = 5.
    unit->set_guard_gauge(unit_gauge / 2 + other_gauge / 2);
    other->set_guard_gauge(unit_gauge / 2 + other_gauge / 2);
  } else if (unit_pairs) {
    // Only the carrier gives up half: 7 and 4 become 3 and 4 + 3 = 7. If neither unit carries
    // anyone, the gauges stay as they are.
    unit->set_guard_gauge(unit_gauge / 2);
    other->set_guard_gauge(other_gauge + unit_gauge / 2);
  } else if (other_pairs) {
    other->set_guard_gauge(other_gauge / 2);
    unit->set_guard_gauge(unit_gauge + other_gauge / 2);
  }
  if (unit_pairs) QV_INFO("{} was paired with {} but transfered to {}", *unit->traveler, unit->nid, other->nid);
  else if (other_pairs) QV_INFO("{} was paired with {} but transfered to {}", *other->traveler, other->nid, unit->nid);
  // Swapping the optionals also covers one empty side: the partner simply moves over.
  std::swap(unit->traveler, other->traveler);
  pair_with(game, *other);
  pair_with(game, *unit);
  unit->has_given = true;
}

void Transfer::on_reverse(GameState& game) {
  if (!unit || !other) return;
  separate_from(game, *unit);
  separate_from(game, *other);
  std::swap(unit->traveler, other->traveler);
  unit->has_given = false;
  // Written back from the snapshots, because the rounded halves cannot be turned back into the old
  // values.
  unit->set_guard_gauge(unit_gauge);
  other->set_guard_gauge(other_gauge);
  pair_with(game, *unit);
  pair_with(game, *other);
}

}  // namespace qv
