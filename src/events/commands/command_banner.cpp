/*
 * Stores the banner record among the alerts before requesting the state that shows them, then
 * pauses the event so its script waits.
 */
#include "events/commands/command_banner.h"

#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "events/event.h"

namespace qv {

void show_banner(Event& event, std::string kind, Value fields) {
  GameState& g = event.game_state();
  g.alerts.push_back(Value::make_record(std::move(kind), std::move(fields)));
  g.state().change("alert");
  event.state = EventRunState::paused;
}

}  // namespace qv
