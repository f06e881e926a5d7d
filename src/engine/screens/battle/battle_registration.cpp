#include "engine/screens/battle/battle_registration.h"

#include <memory>
#include <utility>

#include "engine/screens/battle/phase_change_state.h"
#include "engine/screens/battle/turn_change_state.h"
#include "engine/screens/screen_registration.h"

namespace qv {

void register_battle_states(StateRegistry& registry, GameContext& context, LevelEventSongs event_songs) {
  registry.register_class("LoadingState", [&context, event_songs = std::move(event_songs)](
                                              std::string name, StateContext&) -> std::unique_ptr<State> {
    return std::make_unique<LoadingState>(std::move(name), context, event_songs);
  });
  register_screen<TurnChangeState>(registry, "TurnChangeState", context);
  register_screen<InitiativeUpkeep>(registry, "InitiativeUpkeep", context);
  register_screen<PhaseChangeState>(registry, "PhaseChangeState", context);
}

}  // namespace qv
