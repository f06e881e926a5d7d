/*
 * Applies and undoes changes to the initiative order by calling the game's tracker. Constructors
 * copy what the undo will need, such as a unit's place and value, without altering the tracker.
 * The turn's index is saved in the constructor when the turn advances, but at application when a
 * unit is removed or moved. The undo puts units back first and writes the saved index last.
 */
#include "engine/actions/initiative_actions.h"

#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/initiative_tracker.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// The game's tracker; null, logged, when the level has none.
InitiativeTracker* tracker(GameState& game, std::string_view action) {
  InitiativeTracker* found = game.initiative.get();
  if (!found) QV_WARNING("{}: the level keeps no initiative order; nothing changes", action);
  return found;
}

// The actions keep a missing initiative value as a none Value, since that is what their saved
// fields hold; insert_at takes an optional, so none becomes nullopt here.
std::optional<Value> held(const Value& value) {
  if (value.is_none()) return std::nullopt;
  return value;
}

}  // namespace

IncInitiativeTurn::IncInitiativeTurn(const GameState& game) {
  if (const InitiativeTracker* order = game.initiative.get()) old_idx = order->current_idx;
}

void IncInitiativeTurn::on_apply(GameState& game) {
  if (InitiativeTracker* order = tracker(game, name)) order->next();
}

void IncInitiativeTurn::on_reverse(GameState& game) {
  if (InitiativeTracker* order = tracker(game, name)) order->current_idx = old_idx;
}

void InsertInitiative::on_apply(GameState& game) {
  if (InitiativeTracker* order = tracker(game, name); order && unit) order->insert_unit(*unit);
}

void InsertInitiative::on_reverse(GameState& game) {
  if (InitiativeTracker* order = tracker(game, name); order && unit) order->remove_unit(*unit);
}

RemoveInitiative::RemoveInitiative(const GameState& game, std::shared_ptr<UnitObject> unit_) : unit(std::move(unit_)) {
  const InitiativeTracker* order = game.initiative.get();
  if (!order || !unit) return;
  // A unit outside the order is recorded as -1 with a none value.
  old_idx = order->get_index(*unit).value_or(-1);
  old_initiative = order->get_initiative(*unit).value_or(Value());
}

void RemoveInitiative::on_apply(GameState& game) {
  InitiativeTracker* order = tracker(game, name);
  if (!order || !unit) return;
  // Read now rather than in the constructor, because the turn may have moved between building and
  // applying the action.
  old_current = order->current_idx;
  order->next();
  order->remove_unit(*unit);
}

void RemoveInitiative::on_reverse(GameState& game) {
  InitiativeTracker* order = tracker(game, name);
  if (!order || !unit) return;
  order->insert_at(*unit, old_idx, held(old_initiative));
  // Stepping back alone would leave the turn one place early when the
  // removed unit was the current one.
  order->current_idx = old_current;
}

MoveInInitiative::MoveInInitiative(const GameState& game, std::shared_ptr<UnitObject> unit_, int offset_)
    : unit(std::move(unit_)), offset(offset_) {
  const InitiativeTracker* order = game.initiative.get();
  if (!order || !unit) return;
  old_idx = order->get_index(*unit).value_or(-1);
  initiative = order->get_initiative(*unit).value_or(Value());
  // A unit at place 3 with offset -2 asks for place 1. Nothing is clamped here, so the wanted
  // place can be negative or past the end.
  new_idx = old_idx + offset;
}

void MoveInInitiative::on_apply(GameState& game) {
  InitiativeTracker* order = tracker(game, name);
  if (!order || !unit) return;
  old_current = order->current_idx;
  order->remove_unit(*unit);
  // The place insert_at reports replaces the wanted one, so the field then holds where the unit
  // really went.
  new_idx = order->insert_at(*unit, new_idx, held(initiative));
}

void MoveInInitiative::on_reverse(GameState& game) {
  InitiativeTracker* order = tracker(game, name);
  if (!order || !unit) return;
  order->remove_unit(*unit);
  order->insert_at(*unit, old_idx, held(initiative));
  // Written after the removal and the insertion, so it overrides whatever they did to the index.
  order->current_idx = old_current;
}

}  // namespace qv
