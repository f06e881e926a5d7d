#pragma once
// The runner: every subsystem applies actions through these three
// functions, which record top-level ones in the given game's action log
// and hand that game to the action's operation.
//
// Nesting: each call raises the log's `action_depth` while the action's
// operation runs, so an action handed to the runner from inside another
// action's operation applies but is not logged; the outer one is appended
// once, after its operation returned. Operations called directly on an
// action object never change the depth and never log that action.

#include <functional>
#include <memory>

namespace qv {

class Action;
class GameState;
class UnitObject;

namespace action {

// Applies an action the first time; appends it to the log when it is
// top-level and the log records.
void apply(GameState& game, const std::shared_ptr<Action>& action);
// Applies an action again; logged like apply.
void execute(GameState& game, const std::shared_ptr<Action>& action);
// Undoes an action. At top level while recording, through the log's
// hard_remove (it and every later entry, newest first); an action that is
// not in the log is then reported and undone alone, the log untouched.
// Otherwise undone alone, nested.
void reverse(GameState& game, const std::shared_ptr<Action>& action);

// The same three on the global game, for callers that do not hold one
// (presentation, events, scripting). Defined beside the global game object.
void apply(const std::shared_ptr<Action>& action);
void execute(const std::shared_ptr<Action>& action);
void reverse(const std::shared_ptr<Action>& action);

// Brings a unit's derived state up to date after a change of its items,
// skills or AI: its equipment chosen again (autoequip), the installed
// steps below, then, for a unit on the map of
// a level with a board, its sight recorded again with its `sight_range`
// bonus plus its team's fog radius.
void recalc_unit(GameState& game, UnitObject& unit);

// Only the installed steps (threat reach), for a unit on the map of a
// loaded level: an item left the unit, which keeps what it has equipped.
void recalc_threat_reach(GameState& game, UnitObject& unit);

// The steps of recalc_unit that live in controllers of the level (threat
// reach); until they are installed only equipment and sight are brought up
// to date. An empty function puts that back.
using UnitRecalculation = std::function<void(UnitObject&)>;
void install_unit_recalculation(UnitRecalculation recalculation);

}  // namespace action
}  // namespace qv
