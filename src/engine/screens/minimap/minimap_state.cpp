#include "engine/screens/minimap/minimap_state.h"

#include <algorithm>
#include <utility>

#include "engine/core/input_manager.h"
#include "engine/core/state_machine.h"
#include "engine/core/state_registry.h"
#include "engine/game/game_state.h"
#include "engine/map/camera.h"
#include "engine/map/level_cursor.h"
#include "engine/map/minimap.h"
#include "engine/objects/tilemap_object.h"
#include "engine/platform/frame_time.h"
#include "engine/sound/sound_thread.h"

namespace qv {

MinimapState::MinimapState(std::string name, StateContext& context) : MapState(std::move(name), context) {
  transparent = true;
}

MinimapState::~MinimapState() = default;

HookResult MinimapState::start() {
  get_sound_thread().play_sfx("Map In");
  if (const TileMapObject* map = game().tilemap()) minimap_ = std::make_unique<MiniMap>(*map, game().units());
  arrive_flag_ = true;
  arrive_time_ = engine::get_time();
  exit_flag_ = false;
  popped_ = false;
  progress_ = 0;
  return HookResult::None;
}

HookResult MinimapState::take_input(std::string_view event) {
  if (auto* cursor = dynamic_cast<LevelCursor*>(game().cursor.get())) {
    cursor->set_speed_state(get_input_manager().is_pressed("BACK"));
    cursor->take_input();
  }
  const bool closing_button = event == "BACK" || event == "SELECT" || event == "START";
  if (closing_button && !arrive_flag_ && !exit_flag_) {
    get_sound_thread().play_sfx("Map Out");
    exit_flag_ = true;
    exit_time_ = engine::get_time();
  }
  return HookResult::None;
}

HookResult MinimapState::update() {
  const std::int64_t now = engine::get_time();
  if (arrive_flag_ && now - arrive_time_ > transition_time) arrive_flag_ = false;
  // The pop is applied after this frame; it is asked for once.
  if (exit_flag_ && !popped_ && now - exit_time_ > transition_time) {
    game().state().back();
    popped_ = true;
  }
  if (arrive_flag_)
    progress_ = std::min(transition_time, now - arrive_time_);
  else if (exit_flag_)
    progress_ = std::max<std::int64_t>(0, transition_time - (now - exit_time_));
  else
    progress_ = transition_time;
  return HookResult::None;
}

Surface MinimapState::draw(Surface surface) {
  const auto* camera = dynamic_cast<const Camera*>(game().camera.get());
  if (minimap_ && camera)
    minimap_->draw(surface, *camera, static_cast<double>(progress_) / transition_time, exit_flag_);
  return surface;
}

void register_minimap_states(StateRegistry& registry) { registry.register_class<MinimapState>("MinimapState"); }

}  // namespace qv
