/*
 * Moves the battle on to the next phase or, in initiative order, to the next unit. `begin` still
 * sees the side that just acted and settles what belongs to it; `end` then advances the order and
 * pushes the states that follow. The "initiative" constant picks between two paths, and the
 * initiative one goes through InitiativeUpkeep, which pushes the same three states. In both paths
 * the states are pushed before the triggers fire, so that the events land above them.
 */
#include "engine/screens/battle/turn_change_state.h"

#include <memory>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/initiative_actions.h"
#include "engine/actions/record_actions.h"
#include "engine/actions/region_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/actions/unit_vital_actions.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/rules/phase_controller.h"
#include "engine/rules/support_points.h"

namespace qv {
namespace {

bool initiative_on(const Database& database) { return database.constants.is_on("initiative"); }

// Without an event queue the trigger is dropped and the turn goes on.
void fire(GameState& g, EventTrigger trigger) {
  if (g.events) g.events->trigger(trigger);
}

// A cursor at column 4, row 7 is stored as the tuple (4, 7). With no cursor or no position, the
// value stored earlier stays.
void remember_cursor(GameState& g) {
  if (!g.cursor) return;
  if (const std::optional<Point> pos = g.cursor->get_position())
    g.memory().set_item("previous_cursor_position", Value::tuple({Value(pos->x), Value(pos->y)}));
}

// Applies or removes the fatigue statuses of the whole party (nothing
// changes its fatigue), then the level's opening events.
void open_level(GameState& g) {
  for (const auto& unit : g.get_all_units_in_party()) action::apply(std::make_shared<ChangeFatigue>(unit, 0));
  fire(g, EventTrigger{.nid = "level_start"});
}

// The timed regions lose a turn; those run out go, with their trigger.
// The walk is over a copy: removing a region changes the level's list.
void age_time_regions(GameState& g) {
  if (!g.level()) return;
  const std::vector<std::shared_ptr<RegionObject>> regions = g.level()->regions;
  for (const auto& region : regions) {
    // A region without a time limit is skipped and stays until something else removes it.
    if (!region->time_left) continue;
    action::apply(std::make_shared<DecrementTimeRegion>(region));
    // A region with 1 turn left drops to 0 and goes now; one with 3 left drops to 2 and stays. The
    // trigger fires after the removal, and the copied pointer keeps the region alive for it.
    if (*region->time_left <= 0) {
      action::apply(std::make_shared<RemoveRegion>(region));
      fire(g, EventTrigger{.nid = "time_region_complete", .position = region->position, .region = region});
    }
  }
}

// Pushed in reverse of the order they run: "phase_change" ends on top and goes first, then
// "status_upkeep", and "free" or "ai" is left for the phase itself.
void push_phase_states(GameState& g, bool player) {
  g.state().change(player ? "free" : "ai");
  g.state().change("status_upkeep");
  g.state().change("phase_change");
}

}  // namespace

TurnChangeState::TurnChangeState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

HookResult TurnChangeState::begin() {
  GameState& g = game_context_.game_state();
  // Null when initiative is off or has no tracker; in initiative order no support points are then
  // added and the cursor is not stored.
  std::shared_ptr<UnitObject> acting = initiative_on(game_context_.services().database()) && g.initiative ? g.initiative->get_current_unit() : nullptr;
  if (initiative_on(game_context_.services().database())) {
    if (acting && acting->team == "player") {
      // Initiative order credits only the unit that acted, while phase order credits the whole
      // team. This has to happen here, because `end` moves on to the next unit or phase.
      increment_unit_end_turn_supports(*acting);
      remember_cursor(g);
    }
  } else if (g.phase && g.phase->get_current() == "player") {
    increment_team_end_turn_supports("player");
    remember_cursor(g);
  }
  // Everything below goes at once, without its end or finish.
  g.state().refresh();
  g.state().back();
  return HookResult::Repeat;
}

void TurnChangeState::end() {
  GameState& g = game_context_.game_state();
  if (initiative_on(game_context_.services().database())) end_initiative_mode(g);
  else end_phase_mode(g);
}

void TurnChangeState::end_phase_mode(GameState& g) {
  if (!g.phase) return;
  // The phase advances first, so the team read below is the one about to act.
  g.phase->next();
  const NID team = g.phase->get_current();
  if (team == "player") {
    // The turn is counted when the player's phase comes round, and the tests below see the new
    // count. Going from 0 to 1 opens the level and ages no region; going from 1 to 2 ages the
    // regions and skips the opening.
    action::apply(std::make_shared<IncrementTurn>());
    action::apply(std::make_shared<UpdateRecords>("turn", Value()));
    push_phase_states(g, true);
    if (g.turncount > 1) age_time_regions(g);
    fire(g, EventTrigger{.nid = "phase_change", .extra = Value::dict({{Value("team"), Value(team)}})});
    fire(g, EventTrigger{.nid = "turn_change"});
    if (g.turncount <= 1) open_level(g);
    return;
  }
  push_phase_states(g, false);
  fire(g, EventTrigger{.nid = "phase_change", .extra = Value::dict({{Value("team"), Value(team)}})});
  // These three teams have a trigger of their own; another team gets "phase_change" alone.
  if (team == "enemy") fire(g, EventTrigger{.nid = "enemy_turn_change"});
  else if (team == "enemy2") fire(g, EventTrigger{.nid = "enemy2_turn_change"});
  else if (team == "other") fire(g, EventTrigger{.nid = "other_turn_change"});
}

void TurnChangeState::end_initiative_mode(GameState& g) {
  // The order advances before `at_start` is asked, so a turn is counted only when the step has
  // come round to the start of the order.
  action::apply(std::make_shared<IncInitiativeTurn>(g));
  g.state().change("initiative_upkeep");
  if (g.initiative && g.initiative->at_start()) {
    action::apply(std::make_shared<IncrementTurn>());
    fire(g, EventTrigger{.nid = "turn_change"});
    if (g.turncount <= 1) open_level(g);
  }
}

InitiativeUpkeep::InitiativeUpkeep(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

HookResult InitiativeUpkeep::begin() {
  game_context_.game_state().state().back();
  return HookResult::Repeat;
}

void InitiativeUpkeep::end() {
  GameState& g = game_context_.game_state();
  if (g.phase) g.phase->next();
  const std::shared_ptr<UnitObject> acting = g.initiative ? g.initiative->get_current_unit() : nullptr;
  // Without an acting unit, or with one of another team, the "ai" state is pushed.
  push_phase_states(g, acting && acting->team == "player");
}

}  // namespace qv
