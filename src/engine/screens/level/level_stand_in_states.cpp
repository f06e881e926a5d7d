#include "engine/screens/level/level_stand_in_states.h"

#include <utility>

#include "data/database/database.h"
#include "engine/core/input_manager.h"
#include "engine/core/state_machine.h"
#include "engine/core/state_registry.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/map/highlight_controller.h"
#include "engine/map/level_cursor.h"
#include "utilities/logging.h"

namespace qv {

LevelLoadingStandIn::LevelLoadingStandIn(std::string name, StateContext& context) : State(std::move(name), context) {}

HookResult LevelLoadingStandIn::start() {
  QV_INFO("\"{}\" is a stand-in: it hands over to \"free\"", name());
  return HookResult::None;
}

HookResult LevelLoadingStandIn::update() {
  // The queue applies after this frame, so it is filled once.
  if (!handed_over_) {
    handed_over_ = true;
    game().state().back();
    game().state().change("free");
  }
  return HookResult::None;
}

FreeStandIn::FreeStandIn(std::string name, StateContext& context) : MapState(std::move(name), context) {}

HookResult FreeStandIn::start() {
  QV_INFO("\"{}\" is a stand-in: the cursor moves over the map and START opens the minimap", name());
  return HookResult::None;
}

HookResult FreeStandIn::begin() {
  if (!begun_) {
    begun_ = true;
    if (auto* cursor = dynamic_cast<LevelCursor*>(game().cursor.get())) {
      cursor->autocursor(true);
      cursor->show();
    }
  }
  return HookResult::None;
}

HookResult FreeStandIn::take_input(std::string_view event) {
  GameState& g = game();
  if (auto* cursor = dynamic_cast<LevelCursor*>(g.cursor.get())) {
    cursor->set_speed_state(get_input_manager().is_pressed("BACK"));
    cursor->take_input();
  }
  if (auto* highlight = dynamic_cast<HighlightController*>(g.highlight.get())) highlight->handle_hover();
  if (event == "START" && !db().constants.is_on("initiative") && db().constants.is_on("minimap")) {
    const Value minimap = g.game_vars.get("_minimap", Value(true));
    if (!(minimap.is_bool() && !minimap.as_bool())) g.state().change("minimap");
  }
  return HookResult::None;
}

void register_level_states(StateRegistry& registry) {
  registry.register_class<LevelLoadingStandIn>("LoadingState");
  registry.register_class<FreeStandIn>("FreeState");
}

}  // namespace qv
