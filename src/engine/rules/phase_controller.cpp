/*
 * Decides which team acts now and which acts next, either by stepping through the database team
 * list or, with initiative on, from the unit the tracker reports. `following` alone picks the
 * index to move to: `next` stores its answer and `get_next` only reports it. With initiative on,
 * the team getters ask the tracker directly, yet `slide_in` and `update` still go by `current`, so
 * `next` must run first for the display to match the acting team.
 */
#include "engine/rules/phase_controller.h"

#include <algorithm>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/initiative_tracker.h"
#include "utilities/logging.h"

namespace qv {
namespace {

bool team_has_units(const NID& team) {
  for (const auto& unit : game().units())
    if (unit->team == team && counts_for_phase(*unit)) return true;
  return false;
}

bool any_unit_positioned() {
  for (const auto& unit : game().units())
    if (unit->position) return true;
  return false;
}

}  // namespace

bool counts_for_phase(const UnitObject& unit) {
  if (!unit.position) return false;
  const std::vector<std::string> tags = unit.tags();
  return std::find(tags.begin(), tags.end(), "Tile") == tags.end();
}

PhaseController::PhaseController() : initiative_(db().constants.is_on("initiative")) {
  for (const Team& team : db().teams) phase_in.emplace_back(team.nid);
  const int count = static_cast<int>(phase_in.size());
  previous = 0;
  current = !initiative_ && game().turncount == 0 && count > 0 ? count - 1 : 0;
}

NID PhaseController::team_at(int index) const {
  // An index outside the list, which includes 0 when the list is empty, reads as "player", so
  // callers need no range check.
  if (index < 0 || index >= static_cast<int>(phase_in.size())) return "player";
  return phase_in[static_cast<std::size_t>(index)].name;
}

NID PhaseController::initiative_team(bool previous_unit) const {
  const InitiativeTracker* order = game().initiative.get();
  const auto unit = order ? (previous_unit ? order->get_previous_unit() : order->get_current_unit()) : nullptr;
  return unit ? unit->team : team_at(0);
}

NID PhaseController::get_current() const { return initiative_ ? initiative_team(false) : team_at(current); }
NID PhaseController::get_previous() const { return initiative_ ? initiative_team(true) : team_at(previous); }
NID PhaseController::get_next() const { return team_at(following(current)); }

int PhaseController::following(int from) const {
  const int count = static_cast<int>(phase_in.size());
  if (count == 0 || !any_unit_positioned()) return 0;
  if (initiative_) {
    const InitiativeTracker* order = game().initiative.get();
    const auto unit = order ? order->get_current_unit() : nullptr;
    if (!unit) return 0;
    for (int i = 0; i < count; ++i)
      if (phase_in[static_cast<std::size_t>(i)].name == unit->team) return i;
    QV_WARNING("Unit {} of the initiative order belongs to team {}, which is not in the team list; "
               "the first team's phase follows",
               unit->nid, unit->team);
    return 0;
  }
  // Index 0 ends the search untested, so the loop stops even when no team has units. With four
  // teams and units only in 0 and 3, going from 1 skips 2 and gives 3; from 3, (3 + 1) % 4 gives
  // 0.
  int index = (from + 1) % count;
  while (index != 0 && !team_has_units(team_at(index))) index = (index + 1) % count;
  return index;
}

void PhaseController::next() {
  // Saved before the next line overwrites `current`.
  previous = current;
  current = following(current);
}

void PhaseController::set_player() {
  current = 0;
  previous = std::max(0, static_cast<int>(phase_in.size()) - 1);
}

void PhaseController::slide_in() {
  if (current < static_cast<int>(phase_in.size())) phase_in[static_cast<std::size_t>(current)].begin();
}

bool PhaseController::update() const {
  return current < static_cast<int>(phase_in.size()) && phase_in[static_cast<std::size_t>(current)].update();
}

}  // namespace qv
