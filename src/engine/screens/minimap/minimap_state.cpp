/*
 * Shows a small picture of the level that opens and closes with a timed animation. start builds
 * the picture and stamps the opening time, and take_input stamps the closing time when a button
 * asks for it. update turns those stamps into progress_, which draw passes on as a fraction. The
 * arrive and exit flags select the phase; with neither set, the map is fully open.
 */
#include "engine/screens/minimap/minimap_state.h"

#include <algorithm>
#include <utility>

#include "engine/core/input_manager.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/map/level_view.h"
#include "engine/map/minimap.h"
#include "engine/objects/tilemap_object.h"
#include "engine/platform/frame_time.h"
#include "engine/screens/screen_registration.h"
#include "engine/sound/sound_thread.h"

namespace qv {

MinimapState::MinimapState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {
  transparent = true;
}

MinimapState::~MinimapState() = default;

HookResult MinimapState::start() {
  game_context_.services().sound().play_sfx("Map In");
  const GameState& g = game_context_.game_state();
  // With no tilemap the picture stays null and draw skips it, while input, timing and closing
  // still work.
  if (const TileMapObject* map = g.tilemap()) minimap_ = std::make_unique<MiniMap>(*map, g.units());
  arrive_flag_ = true;
  arrive_time_ = engine::get_time();
  exit_flag_ = false;
  popped_ = false;
  progress_ = 0;
  return HookResult::None;
}

HookResult MinimapState::take_input(std::string_view event) {
  LevelView* level = game_context_.level_view();
  if (LevelCursor* cursor = level ? level->cursor() : nullptr) {
    // BACK is read twice: held down it sets the cursor's speed state, and as an event it closes
    // the map below.
    cursor->set_speed_state(game_context_.services().input().is_pressed("BACK"));
    cursor->take_input();
  }
  const bool closing_button = event == "BACK" || event == "SELECT" || event == "START";
  // A closing button pressed during the opening is dropped, not remembered. Once closing has
  // begun, another press cannot restart its clock.
  if (closing_button && !arrive_flag_ && !exit_flag_) {
    game_context_.services().sound().play_sfx("Map Out");
    exit_flag_ = true;
    exit_time_ = engine::get_time();
  }
  return HookResult::None;
}

HookResult MinimapState::update() {
  const std::int64_t now = engine::get_time();
  // Opened at 1000 ms, progress is 50 at 1050 and 200 at 1200; the flag falls at the first update
  // after that. Closed at 2000, it is 150 at 2050, and at 2201 it is held at 0 and the screen is
  // popped.
  if (arrive_flag_ && now - arrive_time_ > transition_time) arrive_flag_ = false;
  // The pop is applied after this frame; it is asked for once.
  if (exit_flag_ && !popped_ && now - exit_time_ > transition_time) {
    context().state().back();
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
  LevelView* level = game_context_.level_view();
  const Camera* camera = level ? level->camera() : nullptr;
  // The cast makes this a real division: 50 of 200 gives 0.25, where integers would give 0 until
  // the very end.
  if (minimap_ && camera)
    minimap_->draw(surface, *camera, static_cast<double>(progress_) / transition_time, exit_flag_);
  return surface;
}

void register_minimap_states(StateRegistry& registry, GameContext& context) {
  register_screen<MinimapState>(registry, "MinimapState", context);
}

}  // namespace qv
