#include "engine/screens/level/level_stand_in_states.h"

#include <utility>

#include "data/database/database.h"
#include "engine/core/input_manager.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/map/level_view.h"
#include "engine/screens/screen_registration.h"
#include "engine/sound/sound_thread.h"
#include "utilities/logging.h"

namespace qv {

LevelLoadingStandIn::LevelLoadingStandIn(std::string name, GameContext& context) : State(std::move(name), context) {}

HookResult LevelLoadingStandIn::start() {
  QV_INFO("\"{}\" is a stand-in: it hands over to \"free\"", name());
  return HookResult::None;
}

HookResult LevelLoadingStandIn::update() {
  // The queue applies after this frame, so it is filled once.
  if (!handed_over_) {
    handed_over_ = true;
    context().state().back();
    context().state().change("free");
  }
  return HookResult::None;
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
    cursor->set_speed_state(get_input_manager().is_pressed("BACK"));
    cursor->take_input();
  }
  if (HighlightController* highlight = level ? level->highlight() : nullptr) highlight->handle_hover();
  if (event == "SELECT" && cursor && !cursor->get_hover()) {
    get_sound_thread().play_sfx("Select 2");
    g.state().change("option_menu");
  }
  if (event == "START" && !db().constants.is_on("initiative") && db().constants.is_on("minimap")) {
    const Value minimap = g.game_vars.get("_minimap", Value(true));
    if (!(minimap.is_bool() && !minimap.as_bool())) g.state().change("minimap");
  }
  return HookResult::None;
}

void register_level_states(StateRegistry& registry, GameContext& context) {
  register_screen<LevelLoadingStandIn>(registry, "LoadingState", context);
  register_screen<FreeStandIn>(registry, "FreeState", context);
}

}  // namespace qv
