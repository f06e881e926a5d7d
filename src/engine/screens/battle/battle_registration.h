#pragma once
// The battle-map screens of the turn cycle, registered under their class
// names: "LoadingState", "TurnChangeState", "InitiativeUpkeep",
// "PhaseChangeState", "StatusUpkeepState", "FreeState", "OptionMenuState",
// "OptionChildState", "MoveCameraState", "AlertState", "AIState", and the
// runners of combats and dying units, "CombatState" and "DyingState".

#include "engine/screens/battle/loading_state.h"

namespace qv {

class GameContext;
class StateRegistry;

// `event_songs` names the songs of a level's music commands for the
// loading screen's preload; without it only the level's music table loads.
// `warm_up` gives the jobs the loading screen runs before play.
void register_battle_states(StateRegistry& registry, GameContext& context, LevelEventSongs event_songs = {},
                            LevelWarmUp warm_up = {});

}  // namespace qv
