/*
 * Supplies two map states driven by the state machine's hooks. The first queues its own pop in
 * begin and does its only game work in end. The second stays on the stack, hands each frame's
 * input to the level cursor and turns events into state changes. Both fetch the game state or
 * level view through the context on each call, so a missing level view or cursor is checked for
 * each time.
 */
#include "engine/screens/level/level_stand_in_states.h"

#include <memory>
#include <utility>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/markers.h"
#include "engine/core/input_manager.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/map/level_view.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/phase_controller.h"
#include "engine/screens/screen_registration.h"
#include "engine/sound/sound_thread.h"
#include "utilities/logging.h"

namespace qv {

StatusUpkeepStandIn::StatusUpkeepStandIn(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

HookResult StatusUpkeepStandIn::start() {
  QV_INFO("\"{}\" is a stand-in: it passes at once", name());
  return HookResult::None;
}

// The pop is queued and the stack runs `end` within this update.
HookResult StatusUpkeepStandIn::begin() {
  context().state().back();
  return HookResult::Repeat;
}

void StatusUpkeepStandIn::end() {
  GameState& g = game_context_.game_state();
  // The class serves two state names, and only the upkeep records the phase. Without a phase
  // controller nothing is recorded.
  if (name() == "status_upkeep" && g.phase) action::apply(std::make_shared<MarkPhase>(g.phase->get_current()));
}

FreeStandIn::FreeStandIn(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

HookResult FreeStandIn::start() {
  QV_INFO(
      "\"{}\" is a stand-in: the cursor moves over the map, SELECT on an empty tile opens the option menu and "
      "START the minimap",
      name());
  return HookResult::None;
}

HookResult FreeStandIn::begin() {
  LevelView* level = game_context_.level_view();
  LevelCursor* cursor = level ? level->cursor() : nullptr;
  if (!cursor) return HookResult::None;
  // The flag is set only once a cursor exists, so a begin without a level view does not use up the
  // first jump. Later begins leave the cursor where the player put it.
  if (!begun_) {
    begun_ = true;
    cursor->autocursor(true);
  }
  // A screen opened from here (the option menu) may have hidden it.
  cursor->show();
  return HookResult::None;
}

HookResult FreeStandIn::take_input(std::string_view event) {
  GameState& g = game_context_.game_state();
  LevelView* level = game_context_.level_view();
  LevelCursor* cursor = level ? level->cursor() : nullptr;
  if (cursor) {
    // The speed is set before the cursor takes input, so pressing or releasing BACK counts in the
    // same frame.
    cursor->set_speed_state(get_input_manager().is_pressed("BACK"));
    cursor->take_input();
  }
  if (HighlightController* highlight = level ? level->highlight() : nullptr) highlight->handle_hover();
  // INFO on a unit the player sees opens its info screen after a fade.
  if (event == "INFO" && cursor)
    if (UnitObject* unit = cursor->get_hover()) {
      get_sound_thread().play_sfx("Select 1");
      // Both entries are written before the state change, so the fade finds its destination and
      // the unit to show in memory.
      g.memory().set_item("next_state", Value("info_menu"));
      g.memory().set_item("current_unit", unit->memo_key());
      g.state().change("transition_to");
    }
  // With a unit under the cursor, SELECT does nothing here.
  if (event == "SELECT" && cursor && !cursor->get_hover()) {
    get_sound_thread().play_sfx("Select 2");
    g.state().change("option_menu");
  }
  if (event == "START" && !db().constants.is_on("initiative") && db().constants.is_on("minimap")) {
    // An unset variable reads as true, and only a boolean false blocks the minimap. A value of
    // another type does not.
    const Value minimap = g.game_vars.get("_minimap", Value(true));
    if (!(minimap.is_bool() && !minimap.as_bool())) g.state().change("minimap");
  }
  return HookResult::None;
}

void register_level_states(StateRegistry& registry, GameContext& context) {
  register_screen<StatusUpkeepStandIn>(registry, "StatusUpkeepState", context);
  register_screen<FreeStandIn>(registry, "FreeState", context);
}

}  // namespace qv
