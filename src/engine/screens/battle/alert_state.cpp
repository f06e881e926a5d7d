/*
 * Shows one banner made from the last entry of the game's alerts and removes that entry when the
 * banner is over. newest() makes the banner on first use, update() and take_input() decide when it
 * ends, and close() drops the entry and pops the state.
 */
#include "engine/screens/battle/alert_state.h"

#include <utility>
#include <vector>

#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/hud/alert_banner.h"
#include "engine/map/level_view.h"

namespace qv {

AlertState::AlertState(std::string name, GameContext& context)
    : State(std::move(name), context), game_context_(context) {
  transparent = true;
}

HookResult AlertState::begin() {
  if (LevelView* level = game_context_.level_view())
    if (LevelCursor* cursor = level->cursor()) cursor->hide();
  return HookResult::None;
}

// The pointer leads into banner_ and so belongs to the state. Null means that the state is closed
// or has nothing to show.
Banner* AlertState::newest() {
  GameState& g = game_context_.game_state();
  if (closed_ || !g.alerts.is_list() || g.alerts.items().empty()) return nullptr;
  if (!banner_) {
    banner_ = banner_from_alert(g, g.alerts.items().back());
    // A record no banner is made of goes at once.
    if (!banner_) {
      close();
      return nullptr;
    }
  }
  return &*banner_;
}

// Both take_input() and update() can get here before the state has left the stack. closed_ makes
// the second call do nothing; otherwise it would remove the next alert and pop another state.
void AlertState::close() {
  GameState& g = game_context_.game_state();
  if (closed_) return;
  closed_ = true;
  if (g.alerts.is_list() && !g.alerts.items().empty()) {
    std::vector<Value> rest = g.alerts.items();
    rest.pop_back();
    g.alerts = Value::list(std::move(rest));
  }
  g.state().back();
}

HookResult AlertState::take_input(std::string_view event) {
  if (event.empty()) return HookResult::None;
  Banner* banner = newest();
  if (banner && banner->time_to_start && dismissed_by_button(*banner, context().get_time())) close();
  return HookResult::None;
}

HookResult AlertState::update() {
  Banner* banner = newest();
  if (!banner) {
    close();
    return HookResult::None;
  }
  banner->update(game_context_.sound());
  if (banner->remove_flag) close();
  return HookResult::None;
}

Surface AlertState::draw(Surface surface) {
  if (!closed_ && banner_ && banner_->time_to_start) banner_->draw(surface, game_context_.services().sprites());

  return surface;
}

}  // namespace qv
