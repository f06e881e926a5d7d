/*
 * Drives a started event from inside the state stack and turns the result it leaves behind into
 * state changes. The first begin takes the event from the manager, update advances it each frame,
 * and once it reports complete, control passes to end_event, which picks one outcome from level
 * variables and flags on the event. A win goes on to level_end, which chooses the next level or
 * the title and hands over to the save screen. Values for the following screens travel through the
 * context's memory, while choices that outlast the level go into game_vars. The lock and recording
 * changed in begin are undone by release, whichever way the state ends.
 */
#include "events/event_state.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "data/database/database.h"
#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/markers.h"
#include "engine/core/state_machine.h"
#include "engine/core/state_registry.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/controllers/ui_view.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/rules/phase_controller.h"
#include "events/event.h"
#include "events/event_manager.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// Matches in any letter case and anywhere in the nid, so "Test_DEBUG_2" counts. The lambda takes
// unsigned char because std::tolower is undefined for negative char values.
bool contains_debug(std::string_view nid) {
  std::string lower(nid);
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("debug") != std::string::npos;
}

}  // namespace

EventState::EventState(std::string name, GameContext& context, EventManagerSource events)
    : State(std::move(name), context), game_context_(context), events_(std::move(events)) {
  transparent = true;
}

HookResult EventState::begin() {
  QV_DEBUG("Begin Event State");
  // Reset ahead of the early return, so a re-begun state updates again even though it keeps its
  // event.
  game_over_ = false;
  if (took_event_) return HookResult::None;
  took_event_ = true;
  GameState& g = game_context_.game_state();
  EventManager* manager = events_ ? events_() : nullptr;
  event_ = manager ? manager->get() : nullptr;
  // Kept for the state's whole life: the screens an event opens re-begin
  // this state, and the lock found first is the one to give back.
  remembered_lock_ = g.action_log().get_last_lock();
  // A lock is added only when none was held; release tests the same remembered flag, so the two
  // conditions must stay mirrored.
  if (!remembered_lock_) action::apply(std::make_shared<LockTurnwheel>(true));
  if (event_ && event_->trigger().nid == "on_turnwheel") g.action_log().stop_recording();
  if (event_ && g.cursor) g.cursor->hide();
  return HookResult::None;
}

HookResult EventState::take_input(std::string_view button) {
  if (!event_ || button.empty()) return HookResult::None;
  // INFO opens the log only during dialog; in any other run state it reaches the event like any
  // other button.
  if (button == "INFO" && event_->state == EventRunState::dialog)
    context().state().change("dialog_log");
  else
    event_->take_input(button);
  return HookResult::None;
}

HookResult EventState::update() {
  if (game_over_) return HookResult::None;
  if (!event_) {
    QV_DEBUG("Event complete");
    context().state().back();
    return HookResult::Repeat;
  }
  {
    // The events its commands start sit one level below it.
    EventManager* manager = events_ ? events_() : nullptr;
    // Optional because the guard needs a manager, while the event updates with or without one. Its
    // scope closes before end_event is called, so a level_end event triggered there is not started
    // under this guard.
    std::optional<EventManager::Running> running;
    if (manager) running.emplace(*manager, *event_);
    event_->update();
  }
  // A state a command pushed starts in this same frame.
  if (event_->state == EventRunState::paused) return HookResult::Repeat;
  if (event_->state == EventRunState::complete) return end_event();
  return HookResult::None;
}

Surface EventState::draw(Surface surface) {
  if (event_) event_->draw(surface);
  return surface;
}

bool EventState::covers_screen(const Surface& surface) const { return event_ && event_->covers_screen(surface); }

void EventState::release() {
  // Both end_event and finish come through here, and end_event can run twice for a win. The flag
  // makes repeats do nothing, and a state that never began has nothing to give back.
  if (released_ || !took_event_) return;
  released_ = true;
  GameState& g = game_context_.game_state();
  if (event_ && event_->trigger().nid == "on_turnwheel") g.action_log().start_recording();
  if (!remembered_lock_) action::apply(std::make_shared<LockTurnwheel>(false));
  EventManager* manager = events_ ? events_() : nullptr;
  if (manager && event_) manager->end(*event_);
}

void EventState::finish() { release(); }

HookResult EventState::end_event() {
  QV_DEBUG("Ending Event");
  GameState& g = game_context_.game_state();
  StateMachine& states = context().state();
  Value& memory = context().memory();
  EventManager* manager = events_ ? events_() : nullptr;
  // Runs before any outcome is chosen, so the manager has dropped this event before level_end is
  // triggered. The event_ pointer still holds the object, which keeps its flags readable below.
  release();

  // The order of the branches is the priority: a win beats a loss when both are set. A win can
  // take two passes: the first clears _win_game and triggers level_end events, and the second
  // enters only through is_handling_end_event_, finds _level_end_triggered set and calls
  // level_end().
  if (g.level_vars.get("_win_game").truthy() || is_handling_end_event_) {
    QV_INFO("Player Wins!");
    g.level_vars.set("_win_game", Value(false));
    is_handling_end_event_ = true;
    if (g.level_vars.get("_level_end_triggered").truthy()) {
      level_end();
    } else if (manager && manager->trigger(EventTrigger{.nid = "level_end"})) {
      // Their states run above this one; once they end, this state is the
      // top again with its event still complete and comes back here.
      g.level_vars.set("_level_end_triggered", Value(true));
    } else {
      level_end();
    }
  } else if (g.level_vars.get("_lose_game").truthy()) {
    // This state is not popped here, so the flag keeps update from calling end_event again and
    // requesting the transition twice.
    game_over_ = true;
    memory.set_item("next_state", Value("game_over"));
    states.change("transition_to");
  } else if (g.level_vars.get("_main_menu").truthy()) {
    game_over_ = true;
    memory.set_item("next_state", Value("title_start"));
    states.change("transition_to");
  } else if (g.level_vars.get("_enter_level").truthy()) {
    g.level_vars.set("_enter_level", Value(false));
    memory.set_item("next_state", Value("overworld_next_level"));
    states.change("transition_to");
  } else if (event_->battle_save_flag) {
    states.back();
    memory.set_item("save_kind", Value("battle"));
    memory.set_item("next_state", Value("in_chapter_save"));
    states.change("transition_to");
    event_->battle_save_flag = false;
  } else if (event_->turnwheel_flag) {
    states.back();
    states.change("turnwheel");
    // Only the value 2 forces the turnwheel; 1 opens it with force_turnwheel false.
    memory.set_item("force_turnwheel", Value(event_->turnwheel_flag == 2));
    memory.set_item("event_turnwheel", Value(true));
    event_->turnwheel_flag = 0;
  } else if (event_->end_turn_flag) {
    states.back();
    // The events still waiting never run; their states pop themselves.
    if (manager) manager->clear();
    // Of states pushed together the last runs first.
    states.change("turn_change");
    states.change("status_endstep");
    // With another phase next, or no phase controller, ai is pushed last, giving the running order
    // ai, status_endstep, turn_change. When the player is next, ai is left out.
    if (!g.phase || g.phase->get_next() != "player") {
      states.change("ai");
      if (g.ui_view) g.ui_view->remove_unit_display();
    }
  } else {
    states.back();
  }
  return HookResult::Repeat;
}

void EventState::level_end() {
  GameState& g = game_context_.game_state();
  StateMachine& states = context().state();
  Value& memory = context().memory();
  const std::string level_nid = g.level_nid().value_or("");
  memory.set_item("_prev_level_nid", Value(level_nid));

  const auto& levels = game_context_.services().database().levels.values();
  const auto here = std::ranges::find_if(levels, [&](const auto& level) { return level->nid == level_nid; });
  const Value goto_level = g.game_vars.get("_goto_level");
  // An explicit _goto_level overrides the level's own overworld setting.
  const bool go_to_overworld = here != levels.end() && (*here)->go_to_overworld && game_context_.services().database().constants.is_on("overworld") &&
                               !goto_level.truthy();
  memory.set_item("_skip_save", Value(g.level_vars.get("_skip_save").truthy()));
  g.clean_up();

  // A level the list does not hold counts as the last one.
  const bool has_next = here != levels.end() && std::next(here) != levels.end();
  if (!has_next && !goto_level.truthy()) {
    QV_INFO("No more levels!");
    states.clear();
    states.change("title_start");
    return;
  }
  bool to_overworld = go_to_overworld;
  if (to_overworld) {
    if (const Value chosen = g.game_vars.get("_go_to_overworld_nid"); chosen.truthy()) {
      g.game_vars.set("_next_overworld_nid", chosen);
    } else if (g.game_vars.get("_next_overworld_nid").truthy()) {
      // Chosen earlier; it stays.
    } else if (game_context_.services().database().overworlds.values().empty()) {
      QV_ERROR("No overworld selected at end of level {}", level_nid);
      to_overworld = false;
      g.game_vars.set("_next_overworld_nid", Value());
    } else {
      g.game_vars.set("_next_overworld_nid", Value(game_context_.services().database().overworlds.values().front()->nid));
    }
  }
  g.game_vars.set("_should_go_to_overworld", Value(to_overworld));

  // A requested level wins over list order, and is cleared once used so that it redirects a single
  // level end.
  if (goto_level.truthy()) {
    if (goto_level == Value("_force_quit")) {
      states.clear();
      states.change("title_start");
      return;
    }
    g.game_vars.set("_next_level_nid", goto_level);
    g.game_vars.set("_goto_level", Value());
  } else {
    // Without a goto level, the early return above has already ruled out a missing successor, so
    // the iterator can be dereferenced.
    const std::string& next_nid = (*std::next(here))->nid;
    // A debug level ends the game rather than being played: with levels "1", "2", "debug",
    // finishing "2" leads to the title.
    if (contains_debug(next_nid)) {
      QV_INFO("No more levels!");
      states.clear();
      states.change("title_start");
      return;
    }
    g.game_vars.set("_next_level_nid", Value(next_nid));
  }
  states.clear();
  QV_INFO("Creating save...");
  memory.set_item("save_kind", Value(to_overworld ? "overworld" : "start"));
  states.change("title_save");
}

// The factory holds the context by reference, so it must outlive the registry's use of it; the
// event source is copied into each state.
void register_event_states(StateRegistry& registry, GameContext& context, EventManagerSource events) {
  registry.register_class("EventState", [&context, events](std::string name, StateContext&) -> std::unique_ptr<State> {
    return std::make_unique<EventState>(std::move(name), context, events);
  });
}

}  // namespace qv
