/*
 * Applies and undoes the changes that make up a turn: the turn count, phase music, variables, and
 * a unit's flags, movement, positions and sight. Constructors generally copy the old value, so an
 * action must be built before the change it is meant to undo; on_apply writes the new value and
 * on_reverse writes the copy back. UpdateFogOfWar differs, reading the old vantage point when it
 * is applied. ResetAll and Wait are built from smaller actions that they keep and reverse, while
 * SetLevelVar runs fog updates that it throws away. Unit actions do nothing when their unit
 * pointer is null.
 */
#include "engine/actions/turn_actions.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/board/game_board.h"
#include "engine/board/line_of_sight.h"
#include "engine/board/movement_rules.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/controllers/threat_boundary.h"
#include "engine/game/game_state.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// The level variables whose change alters what every team sees.
constexpr std::array<std::string_view, 5> fog_variables = {
    "_fog_of_war", "_fog_of_war_radius", "_ai_fog_of_war_radius", "_other_fog_of_war_radius", "_fog_of_war_type"};

// An absent key has to be popped, not set to its old value, or contains() would report it as
// present after the undo. If "x" held 1 and was set to 3, it goes back to 1; if "x" was new, it
// disappears.
void set_or_remove(PrimitiveCounter& vars, const std::string& nid, bool existed, const Value& old_val) {
  if (existed) vars.set(nid, old_val);
  else vars.pop(nid, Value());
}

}  // namespace

// --- Counters, music and variables ---

void IncrementTurn::on_apply(GameState& game) { game.turncount += 1; }
void IncrementTurn::on_reverse(GameState& game) { game.turncount -= 1; }

ChangePhaseMusic::ChangePhaseMusic(const GameState& game, std::string phase, std::optional<std::string> music)
    : phase(std::move(phase)), music(std::move(music)) {
  // Reads this->phase because the parameter of the same name has already been moved from. Without
  // a level, old_music stays empty.
  if (LevelObject* level = game.level()) old_music = level->music.get(this->phase);
}

void ChangePhaseMusic::on_apply(GameState& game) {
  if (LevelObject* level = game.level()) level->music.set(phase, music);
  else QV_WARNING("ChangePhaseMusic: no level to set the {} music of", phase);
}

void ChangePhaseMusic::on_reverse(GameState& game) {
  if (LevelObject* level = game.level()) level->music.set(phase, old_music);
}

// The lookups use this->nid, which is filled first because members initialise in the order the
// class declares them. Moving nid below old_val in the class would make both lookups use an empty
// key.
SetGameVar::SetGameVar(const GameState& game, std::string nid, Value val)
    : nid(std::move(nid)), val(std::move(val)), old_val(game.game_vars.get(this->nid)),
      already_exists(game.game_vars.contains(this->nid)) {}

void SetGameVar::on_apply(GameState& game) { game.game_vars.set(nid, val); }
void SetGameVar::on_reverse(GameState& game) { set_or_remove(game.game_vars, nid, already_exists, old_val); }

SetLevelVar::SetLevelVar(const GameState& game, std::string nid, Value val)
    : nid(std::move(nid)), val(std::move(val)), old_val(game.level_vars.get(this->nid)),
      already_exists(game.level_vars.contains(this->nid)) {}

void SetLevelVar::on_apply(GameState& game) {
  game.level_vars.set(nid, val);
  refresh_fog(game);
}

void SetLevelVar::on_reverse(GameState& game) {
  // The variable goes back first, so the fog is worked out with the restored value in place.
  set_or_remove(game.level_vars, nid, already_exists, old_val);
  refresh_fog(game);
}

// Each UpdateFogOfWar here is temporary and its prev_pos is lost. The undo therefore does not
// reverse them: it calls this method again once the old variable is back, and sight is recorded
// afresh. Units without a position are skipped.
void SetLevelVar::refresh_fog(GameState& game) const {
  if (std::find(fog_variables.begin(), fog_variables.end(), nid) == fog_variables.end()) return;
  for (const auto& unit : game.units())
    if (unit->position) UpdateFogOfWar(unit).execute(game);
}

// --- Unit state ---

SetMovementLeft::SetMovementLeft(std::shared_ptr<UnitObject> unit, int val)
    : unit(std::move(unit)), val(val), old_val(this->unit ? this->unit->movement_left() : 0) {}

void SetMovementLeft::on_apply(GameState& game) {
  if (unit) unit->set_movement_left(val);
}
void SetMovementLeft::on_reverse(GameState& game) {
  if (unit) unit->set_movement_left(old_val);
}

UpdateFogOfWar::UpdateFogOfWar(std::shared_ptr<UnitObject> unit) : unit(std::move(unit)) {}

namespace {

// The unit's sight range: its skills' bonus plus its team's fog radius.
int fog_sight_range(UnitObject& unit, const GameBoard& board) {
  return sight_bonus(unit) + board.get_fog_of_war_radius(unit.team);
}

void redraw_fog(GameState& game) {
  if (game.boundary) game.boundary->reset_fog_of_war();
}

}  // namespace

void UpdateFogOfWar::on_apply(GameState& game) {
  GameBoard* board = game.board.get();
  if (!unit || !board) return;
  // The old vantage point is copied out before update_fow changes the board's record. A unit with
  // no entry gives nullopt, which on_reverse passes on to take its sight away again.
  const auto& vantage = board->fow_vantage_point();
  const auto found = vantage.find(unit->nid);
  prev_pos = found == vantage.end() ? std::nullopt : std::optional<Point>(found->second);
  board->update_fow(unit->position, *unit, fog_sight_range(*unit, *board));
  redraw_fog(game);
}

// The range is worked out again rather than saved, so the undo uses the skill bonus and team
// radius of this moment, not those of the apply.
void UpdateFogOfWar::on_reverse(GameState& game) {
  GameBoard* board = game.board.get();
  if (!unit || !board) return;
  board->update_fow(prev_pos, *unit, fog_sight_range(*unit, *board));
  redraw_fog(game);
}

SetPosition::SetPosition(std::shared_ptr<UnitObject> unit, std::optional<Point> new_pos)
    : unit(std::move(unit)), new_pos(new_pos), old_pos(this->unit ? this->unit->position : std::nullopt) {}

void SetPosition::on_apply(GameState& game) {
  if (unit) unit->position = new_pos;
}
void SetPosition::on_reverse(GameState& game) {
  if (unit) unit->position = old_pos;
}

SetPreviousPosition::SetPreviousPosition(std::shared_ptr<UnitObject> unit)
    : unit(std::move(unit)), old_previous_position(this->unit ? this->unit->previous_position : std::nullopt) {}

// Reads the position when applied, not when built, so order matters: run before a SetPosition it
// records the tile being left, run after it the new tile.
void SetPreviousPosition::on_apply(GameState& game) {
  if (unit) unit->previous_position = unit->position;
}
void SetPreviousPosition::on_reverse(GameState& game) {
  if (unit) unit->previous_position = old_previous_position;
}

SetPersistent::SetPersistent(std::shared_ptr<UnitObject> unit)
    : unit(std::move(unit)), old_persistent(this->unit && this->unit->persistent) {}

void SetPersistent::on_apply(GameState& game) {
  if (unit) unit->persistent = true;
}
void SetPersistent::on_reverse(GameState& game) {
  if (unit) unit->persistent = old_persistent;
}

// The snapshot is taken in the body so that a null unit can return early and leave the defaults in
// place.
Reset::Reset(std::shared_ptr<UnitObject> unit) : unit(std::move(unit)) {
  if (!this->unit) return;
  movement_left = this->unit->movement_left();
  action_state = this->unit->get_action_state();
}

void Reset::on_apply(GameState& game) {
  if (!unit) return;
  unit->reset();
  unit->set_movement_left(unit->get_movement());
}

// FlagAction overrides only on_apply, so HasAttacked, HasTraded and their opposites are undone
// here too, movement left included.
void Reset::on_reverse(GameState& game) {
  if (!unit) return;
  unit->set_action_state(action_state);
  unit->set_movement_left(movement_left);
}

// All snapshots are taken here, before any unit is reset. A unit listed twice therefore gets two
// equal snapshots, and reversing in forward order still restores it.
ResetAll::ResetAll(const std::vector<std::shared_ptr<UnitObject>>& units) {
  actions.reserve(units.size());
  for (const auto& unit : units) actions.push_back(std::make_shared<Reset>(unit));
}

void ResetAll::on_apply(GameState& game) {
  for (const auto& action : actions) action->apply(game);
}
void ResetAll::on_reverse(GameState& game) {
  for (const auto& action : actions) action->reverse(game);
}

// --- Wait ---

Wait::Wait(GameState& game, std::shared_ptr<UnitObject> unit) : unit(std::move(unit)) {
  if (!this->unit) return;
  // Copied before any trigger fires, so the snapshot cannot hold flag changes caused by an event.
  action_state = this->unit->get_action_state();
  update_fow_action = std::make_shared<UpdateFogOfWar>(this->unit);
  EventQueue* events = game.events.get();
  for (const auto& region : movement_funcs::check_region_interrupt(*this->unit)) {
    const bool is_event = region->region_type == RegionType::EVENT;
    bool event_ran = false;
    // The region's own trigger is tried first, and the general one only when that ran nothing.
    // Only the first answer sets event_ran, so an only-once event region that was answered just by
    // "on_region_interact" stays on the map. With no event queue, event_ran stays false as well.
    if (is_event && events) {
      event_ran = events->trigger({region->sub_nid.value_or(""), this->unit, this->unit->position, region});
      if (!event_ran) events->trigger({"on_region_interact", this->unit, this->unit->position, region});
    }
    // A region of another type needs no event: being only-once is enough for it to go. The
    // removals are only collected here and take effect in on_apply.
    if ((!is_event || event_ran) && region->only_once)
      regions_removed.push_back(std::make_shared<RemoveRegion>(region));
  }
}

void Wait::on_apply(GameState& game) {
  if (!unit) return;
  unit->set_has_moved(true);
  unit->set_has_traded(true);
  unit->set_has_attacked(true);
  unit->set_finished(true);
  unit->current_move.reset();
  unit->sprite().change_state("normal");
  if (update_fow_action) update_fow_action->apply(game);
  for (const auto& removal : regions_removed) removal->apply(game);
  // The cursor lets go only if it holds this very unit, compared by nid; another selected unit is
  // left alone.
  if (MapCursor* cursor = game.cursor) {
    const auto current = cursor->cur_unit();
    if (current && current->nid == unit->nid) cursor->set_cur_unit(nullptr);
  }
  // A unit carrying another becomes the lead of the pair and the carried one gives up the flag. If
  // the carried nid is not registered, only the carrier's flag is written.
  if (unit->traveler) {
    unit->lead_unit = true;
    if (const auto carried = game.get_unit(*unit->traveler)) carried->lead_unit = false;
  }
}

void Wait::on_reverse(GameState& game) {
  if (!unit) return;
  unit->set_action_state(action_state);
  if (update_fow_action) update_fow_action->reverse(game);
  for (const auto& removal : regions_removed) removal->reverse(game);
}

}  // namespace qv
