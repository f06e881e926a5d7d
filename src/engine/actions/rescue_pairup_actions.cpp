/*
 * Joins two units, parts them or passes one on, and takes each of these steps back. The link is
 * the `traveler` field of the carrier or leader, which holds the other unit's nid, while `leave`
 * and `arrive` change who stands on the map. Rescue, drop, give and take move a penalty skill
 * along with the carried unit; pairing uses the pair-up hooks, the lead flags and the guard gauges
 * instead. A first apply builds the sub-actions, a replay through `execute` runs the stored ones,
 * so apply must come first. Positions and gauges needed for the reverse are mostly saved at
 * construction.
 */
#include "engine/actions/rescue_pairup_actions.h"

#include <fmt/format.h>

#include <cstdlib>
#include <string>

#include "data/database/database.h"
#include "engine/actions/skill_actions.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/rules/phase_controller.h"
#include "utilities/logging.h"

namespace qv {

namespace {

constexpr const char* kRescueSkill = "Rescue";

// Whether carrying costs `carrier` the "Rescue" penalty skill.
bool penalty_applies(UnitObject& carrier) {
  // The database is asked first: without a skill of this nid there is no penalty, and the
  // carrier's exemption is not looked up.
  return db().skills.get(kRescueSkill) && !skill_system::ignore_rescue_penalty(carrier);
}

// The carried unit's nid is given as the skill's source, with TRAVELER as its type. `take_penalty`
// names the same source, so both must change together.
std::shared_ptr<Action> gift_penalty(GameState& game, const std::shared_ptr<UnitObject>& carrier, const NID& carried) {
  return std::make_shared<AddSkill>(game, carrier, NID(kRescueSkill), nullptr, Value(carried), SourceType::TRAVELER);
}

std::shared_ptr<Action> take_penalty(const std::shared_ptr<UnitObject>& carrier, const NID& carried) {
  return std::make_shared<RemoveSkill>(carrier, NID(kRescueSkill), -1, Value(carried), SourceType::TRAVELER);
}

void apply_all(GameState& game, const SubActions& actions) {
  for (const auto& action : actions) action->apply(game);
}
void execute_all(GameState& game, const SubActions& actions) {
  for (const auto& action : actions) action->execute(game);
}
// Runs front to back like the other two, not in the opposite order, so entries of one list must
// not rely on being undone last to first.
void reverse_all(GameState& game, const SubActions& actions) {
  for (const auto& action : actions) action->reverse(game);
}

std::string position_text(const std::optional<Point>& pos) {
  return pos ? fmt::format("({}, {})", pos->x, pos->y) : "None";
}

// The unit slides out of `from` when the tile is next to it.
void slide_from(UnitObject& unit, Point from, Point tile) {
  // Only the four direct neighbours pass. A diagonal tile has distance 2 and the same tile 0, and
  // neither slides.
  if (std::abs(from.x - tile.x) + std::abs(from.y - tile.y) != 1) return;
  unit.sprite().set_transition("fake_in");
  // The offset points back towards `from`, 16 for one tile: from (3, 5) to (4, 5) it is (-16, 0).
  unit.sprite().set_offset({(from.x - tile.x) * 16, (from.y - tile.y) * 16});
}

// A Wait for a unit of the team whose phase it is, else null.
std::shared_ptr<Wait> wait_in_own_phase(GameState& game, const std::shared_ptr<UnitObject>& unit) {
  if (!unit || !game.phase || game.phase->get_current() != unit->team) return nullptr;
  return std::make_shared<Wait>(game, unit);
}

}  // namespace

// --- Rescue ---

Rescue::Rescue(std::shared_ptr<UnitObject> unit_in, std::shared_ptr<UnitObject> rescuee_in)
    : unit(std::move(unit_in)), rescuee(std::move(rescuee_in)) {
  if (!rescuee) return;
  // Saved now because apply takes the rescuee off the map. With no rescuee the fog action stays
  // null, and the handlers return before using it.
  old_pos = rescuee->position;
  update_fow_action = std::make_shared<UpdateFogOfWar>(rescuee);
}

void Rescue::on_apply(GameState& game) {
  subactions.clear();
  if (!unit || !rescuee) return;
  unit->traveler = rescuee->nid;
  // A rescuee already off the map has no tile to leave.
  if (rescuee->position) game.leave(*rescuee);
  unit->has_rescued = true;
  // The exemption is judged once, here; a replay repeats the outcome by running the stored list.
  if (penalty_applies(*unit)) subactions.push_back(gift_penalty(game, unit, rescuee->nid));
  apply_all(game, subactions);
  // Comes after the rescuee has left the map, so the fog update works with the new state.
  update_fow_action->apply(game);
}

// Must not clear or rebuild `subactions`: the reverse that follows works on the same action
// objects.
void Rescue::on_execute(GameState& game) {
  if (!unit || !rescuee) return;
  unit->traveler = rescuee->nid;
  if (rescuee->position) game.leave(*rescuee);
  unit->has_rescued = true;
  execute_all(game, subactions);
  update_fow_action->execute(game);
}

void Rescue::on_reverse(GameState& game) {
  if (!unit || !rescuee) return;
  // A rescuee that stood nowhere at construction is not placed anywhere.
  if (old_pos) game.arrive(*rescuee, old_pos);
  unit->traveler.reset();
  unit->has_rescued = false;
  update_fow_action->reverse(game);
  reverse_all(game, subactions);
}

// --- Drop ---

Drop::Drop(GameState& game, std::shared_ptr<UnitObject> unit_in, std::shared_ptr<UnitObject> droppee_in, Point pos)
    : unit(std::move(unit_in)), droppee(std::move(droppee_in)), pos(pos),
      droppee_wait_action(wait_in_own_phase(game, droppee)) {}

void Drop::on_apply(GameState& game) {
  subactions.clear();
  if (!unit || !droppee) return;
  game.arrive(*droppee, pos);
  droppee->sprite().change_state("normal");
  // Null unless the action was built in the phase of the droppee's own team, so a unit dropped in
  // another phase does not wait.
  if (droppee_wait_action) droppee_wait_action->apply(game);
  unit->traveler.reset();
  unit->has_dropped = true;
  // Built without asking `penalty_applies`, so a carrier that has become exempt since the rescue
  // still gets the removal.
  subactions.push_back(take_penalty(unit, droppee->nid));
  apply_all(game, subactions);
  // Display only, and left out of the replay.
  if (unit->position) slide_from(*droppee, *unit->position, pos);
}

void Drop::on_execute(GameState& game) {
  if (!unit || !droppee) return;
  game.arrive(*droppee, pos);
  droppee->sprite().change_state("normal");
  if (droppee_wait_action) droppee_wait_action->execute(game);
  execute_all(game, subactions);
  unit->traveler.reset();
  unit->has_dropped = true;
}

void Drop::on_reverse(GameState& game) {
  if (!unit || !droppee) return;
  unit->traveler = droppee->nid;
  // The wait is undone while the droppee is still on the map, the opposite order to apply, where
  // it arrived first.
  if (droppee_wait_action) droppee_wait_action->reverse(game);
  if (droppee->position) game.leave(*droppee);
  unit->has_dropped = false;
  reverse_all(game, subactions);
}

// --- Give and Take ---

namespace {

// Moves what `from` carries to `to`, with the penalty following it; the
// sub-actions are appended to `out`. Answers false when nothing is carried.
bool hand_over(GameState& game, const std::shared_ptr<UnitObject>& from, const std::shared_ptr<UnitObject>& to,
               SubActions& out) {
  if (!from || !to || !from->traveler) return false;
  // A copy, because the giver's field is reset below while the nid is still needed for the
  // removal.
  const NID carried = *from->traveler;
  to->traveler = carried;
  // Exemption is judged for the receiver, so the penalty can end here when the new carrier ignores
  // it. Sub-actions are only built in this function; the caller applies them.
  if (penalty_applies(*to)) out.push_back(gift_penalty(game, to, carried));
  from->traveler.reset();
  out.push_back(take_penalty(from, carried));
  return true;
}

// Replays a hand-over with the sub-actions it built.
void replay_hand_over(GameState& game, UnitObject& from, UnitObject& to, const SubActions& actions) {
  // Reads the giver's field without a test, so callers check first that it carries someone.
  to.traveler = from.traveler;
  from.traveler.reset();
  execute_all(game, actions);
}

}  // namespace

Give::Give(std::shared_ptr<UnitObject> unit_in, std::shared_ptr<UnitObject> unit2_in)
    : unit(std::move(unit_in)), unit2(std::move(unit2_in)) {}

void Give::on_apply(GameState& game) {
  subactions.clear();
  // When nothing changes hands the flag stays untouched and the list empty.
  if (!hand_over(game, unit, unit2, subactions)) return;
  unit->has_given = true;
  apply_all(game, subactions);
}

void Give::on_execute(GameState& game) {
  if (!unit || !unit2 || !unit->traveler) return;
  replay_hand_over(game, *unit, *unit2, subactions);
  unit->has_given = true;
}

void Give::on_reverse(GameState& game) {
  if (!unit || !unit2) return;
  // The link is read back from the receiver, so it must still carry the same unit when this runs.
  unit->traveler = unit2->traveler;
  unit2->traveler.reset();
  unit->has_given = false;
  reverse_all(game, subactions);
}

Take::Take(std::shared_ptr<UnitObject> unit_in, std::shared_ptr<UnitObject> unit2_in)
    : unit(std::move(unit_in)), unit2(std::move(unit2_in)) {}

void Take::on_apply(GameState& game) {
  subactions.clear();
  // The same hand-over with the roles swapped: `unit` receives from `unit2`, and the flag goes on
  // the receiver.
  if (!hand_over(game, unit2, unit, subactions)) return;
  unit->has_taken = true;
  apply_all(game, subactions);
}

void Take::on_execute(GameState& game) {
  if (!unit || !unit2 || !unit2->traveler) return;
  replay_hand_over(game, *unit2, *unit, subactions);
  unit->has_taken = true;
}

void Take::on_reverse(GameState& game) {
  if (!unit || !unit2) return;
  unit2->traveler = unit->traveler;
  unit->traveler.reset();
  unit->has_taken = false;
  reverse_all(game, subactions);
}

// --- PairUp ---

PairUp::PairUp(std::shared_ptr<UnitObject> unit_in, std::shared_ptr<UnitObject> unit2_in)
    : unit(std::move(unit_in)), unit2(std::move(unit2_in)) {
  if (!unit || !unit2) return;
  old_pos = unit->position;
  // Both gauges are read before the join merges them, since the sum alone could not be split
  // again.
  unit_gauge = unit->get_guard_gauge();
  target_gauge = unit2->get_guard_gauge();
  update_fow_action = std::make_shared<UpdateFogOfWar>(unit);
}

// Serves the first run and the replay. With `first_time` the sub-actions are built and the lead
// flags set; otherwise the stored sub-actions are executed again.
void PairUp::join(GameState& game, bool first_time) {
  if (!unit || !unit2) return;
  if (first_time) {
    subactions.clear();
    subactions.push_back(std::make_shared<Reset>(unit));
    // The movement left is read now, before Reset is applied. Its action stands second in the
    // list, so this value is set after the reset.
    subactions.push_back(std::make_shared<SetMovementLeft>(unit, unit->movement_left()));
  }
  // The joining `unit` becomes the follower: the unit joined holds its nid and stays on the map.
  unit2->traveler = unit->nid;
  skill_system::on_pairup(*unit, unit2.get());
  if (unit->position) game.leave(*unit);
  if (first_time) {
    unit->lead_unit = false;
    unit2->lead_unit = true;
  }
  QV_INFO("{} was at {} but paired up with {} at {}", unit->nid, position_text(old_pos), unit2->nid,
          position_text(unit2->position));
  // Uses the gauges saved at construction: 30 for the joiner and 20 for its partner set 50 on the
  // leader and 0 on the follower.
  unit2->set_guard_gauge(unit_gauge + target_gauge);
  unit->set_guard_gauge(0);
  if (first_time) {
    apply_all(game, subactions);
    update_fow_action->apply(game);
  } else {
    execute_all(game, subactions);
    update_fow_action->execute(game);
  }
}

void PairUp::on_reverse(GameState& game) {
  if (!unit || !unit2) return;
  // A joiner that stood nowhere (paired from off the map) stays off it.
  if (old_pos) game.arrive(*unit, old_pos);
  unit2->traveler.reset();
  skill_system::on_separate(*unit, unit2.get());
  unit->lead_unit = false;
  unit2->lead_unit = false;
  QV_INFO("The pair up between {} and {} was reversed", unit->nid, unit2->nid);
  // Each unit gets its own saved share back, 30 and 20 in the example of `join`.
  unit->set_guard_gauge(unit_gauge);
  unit2->set_guard_gauge(target_gauge);
  update_fow_action->reverse(game);
  reverse_all(game, subactions);
  unit->sprite().change_state("normal");
}

// --- SwitchPaired ---

SwitchPaired::SwitchPaired(std::shared_ptr<UnitObject> leader_in, std::shared_ptr<UnitObject> follower_in)
    : leader(std::move(leader_in)), follower(std::move(follower_in)) {
  if (!leader) return;
  // The tile of the pair; the incoming leader is placed on it in either direction.
  orig_pos = leader->position;
  leader_gauge = leader->get_guard_gauge();
}

void SwitchPaired::on_apply(GameState& game) {
  if (!leader || !follower) return;
  leader->traveler.reset();
  follower->traveler = leader->nid;
  // The old pairing ends with the follower as first argument, then the new one starts with the
  // former leader in that place. Swapping the arguments would swap the roles.
  skill_system::on_separate(*follower, leader.get());
  skill_system::on_pairup(*leader, follower.get());
  follower->set_guard_gauge(leader_gauge);
  leader->set_guard_gauge(0);
  QV_INFO("{} and {} switched. The first was leader but is now follower, and vice versa.", leader->nid,
          follower->nid);
  // The old leader has to leave first, because the follower arrives on the very same tile.
  if (leader->position) game.leave(*leader);
  if (orig_pos) game.arrive(*follower, orig_pos);
  // The lead flags are read here but not changed by the switch; a follower without the flag counts
  // as having moved.
  if (!follower->lead_unit) follower->set_has_moved(true);
}

void SwitchPaired::on_reverse(GameState& game) {
  if (!leader || !follower) return;
  leader->traveler = follower->nid;
  follower->traveler.reset();
  // The whole gauge goes back to the leader, as the follower's was not saved.
  leader->set_guard_gauge(leader_gauge);
  follower->set_guard_gauge(0);
  QV_INFO("{} and {} reversed their earlier switch", leader->nid, follower->nid);
  skill_system::on_separate(*leader, follower.get());
  skill_system::on_pairup(*follower, leader.get());
  if (follower->position) game.leave(*follower);
  if (orig_pos) game.arrive(*leader, orig_pos);
  if (!leader->lead_unit) leader->set_has_moved(true);
}

// --- Separate ---

Separate::Separate(GameState& game, std::shared_ptr<UnitObject> unit_in, std::shared_ptr<UnitObject> droppee_in,
                   std::optional<Point> pos, bool with_wait)
    : unit(std::move(unit_in)), droppee(std::move(droppee_in)), pos(pos), with_wait(with_wait) {
  // Built whatever the phase, unlike in Drop; `with_wait` decides later whether it is used.
  if (droppee) droppee_wait_action = std::make_shared<Wait>(game, droppee);
  if (unit) leader_gauge = unit->get_guard_gauge();
}

void Separate::part(GameState& game, bool first_time) {
  if (!unit || !droppee) return;
  // Without a position the droppee is not placed on the map, but the pair is still dissolved
  // below.
  if (pos) {
    game.arrive(*droppee, pos);
    droppee->sprite().change_state("normal");
  }
  if (with_wait && droppee_wait_action) {
    if (first_time) droppee_wait_action->apply(game);
    else droppee_wait_action->execute(game);
  }
  unit->traveler.reset();
  unit->has_dropped = true;
  // Whole-number halves: a gauge of 25 gives 12 to each and the odd point is dropped. The reverse
  // sets the saved 25, not the sum of the halves.
  droppee->set_guard_gauge(leader_gauge / 2);
  unit->set_guard_gauge(leader_gauge / 2);
  if (first_time) {
    unit->lead_unit = false;
    droppee->lead_unit = false;
  }
  skill_system::on_separate(*droppee, unit.get());
  // Slides on the first run only, when both ends are known and the former leader is not dying.
  if (first_time && unit->position && pos && !unit->is_dying) slide_from(*droppee, *unit->position, *pos);
}

void Separate::on_reverse(GameState& game) {
  if (!unit || !droppee) return;
  unit->traveler = droppee->nid;
  // Same condition as in `part`, so a wait that was never made is not undone.
  if (with_wait && droppee_wait_action) droppee_wait_action->reverse(game);
  if (droppee->position) game.leave(*droppee);
  unit->has_dropped = false;
  unit->lead_unit = true;
  droppee->lead_unit = false;
  skill_system::on_pairup(*droppee, unit.get());
  unit->set_guard_gauge(leader_gauge);
  droppee->set_guard_gauge(0);
}

// --- RemovePartner ---

RemovePartner::RemovePartner(std::shared_ptr<UnitObject> unit_in) : unit(std::move(unit_in)) {
  // With no one carried, `partner` stays empty and there is no sub-action; apply then just resets
  // an empty field.
  if (!unit || !unit->traveler) return;
  partner = unit->traveler;
  subaction = take_penalty(unit, *partner);
}

void RemovePartner::on_apply(GameState& game) {
  if (!unit) return;
  unit->traveler.reset();
  if (subaction) subaction->apply(game);
}

void RemovePartner::on_reverse(GameState& game) {
  if (!unit) return;
  // An empty `partner` leaves the field empty, so this holds for a unit that carried no one.
  unit->traveler = partner;
  if (subaction) subaction->reverse(game);
}

// --- Gauges and guard ---

IncGauge::IncGauge(std::shared_ptr<UnitObject> unit_in, int gauge_inc)
    : unit(std::move(unit_in)), gauge_inc(gauge_inc), old_gauge(unit ? unit->get_guard_gauge() : 0) {}

void IncGauge::on_apply(GameState& game) {
  if (unit) unit->set_guard_gauge(unit->get_guard_gauge() + gauge_inc);
}
// Writes the gauge read at construction instead of subtracting the increment, so the result is
// exact even if the setter limited the sum.
void IncGauge::on_reverse(GameState& game) {
  if (unit) unit->set_guard_gauge(old_gauge);
}

SetGauge::SetGauge(std::shared_ptr<UnitObject> unit_in, int new_gauge)
    : unit(std::move(unit_in)), new_gauge(new_gauge), old_gauge(unit ? unit->get_guard_gauge() : 0) {}

void SetGauge::on_apply(GameState& game) {
  if (unit) unit->set_guard_gauge(new_gauge);
}
void SetGauge::on_reverse(GameState& game) {
  if (unit) unit->set_guard_gauge(old_gauge);
}

// Flips the flag and does not set it, so a second run brings back the first value.
void BuiltGuard::on_apply(GameState& game) {
  if (unit) unit->built_guard = !unit->built_guard;
}

}  // namespace qv
