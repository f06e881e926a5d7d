#include "engine/game/game_state.h"

#include "engine/epoch.h"
#include "engine/platform/frame_time.h"

namespace qv {

GameState::GameState() {
  // The game object makes the game-state epoch; memoised queries compute
  // anew until it exists.
  epoch::init();
  clear();
}

GameState::~GameState() = default;

void GameState::clear() {
  memory_ = Value::dict();
  retired_state_ = std::move(state_);
  state_ = std::make_unique<StateMachine>(*this, registry_);
  playtime = 0;
}

void GameState::start_game() {
  clear();
  const std::string title = "title_start";
  state_->load_states(std::span<const std::string>(&title, 1));
}

std::int64_t GameState::get_time() const { return engine::get_time(); }

GameState& game() {
  static GameState instance;
  return instance;
}

}  // namespace qv
