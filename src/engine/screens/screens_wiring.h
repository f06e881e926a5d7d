#pragma once
// Wires the screens: every family registers its states, battle animations
// are kept by one registry, and every combat starts through the screens'
// combat start. What the screens ask of the event scripting above them
// comes in as ScreenEventHooks.

#include <functional>

#include "engine/screens/base/support_replays.h"
#include "engine/screens/battle/loading_state.h"

namespace qv {

class GameState;
struct EventTrigger;

struct ScreenEventHooks {
  // The songs a level's stored events name, for the battle's loading.
  LevelEventSongs level_songs;
  // The support room's conversations replayed as mock events.
  SupportReplays support_replays;
  // Whether a "combat_death" trigger would start an event: the duel holds
  // its fall back while such an event waits.
  std::function<bool(const EventTrigger&)> death_event_waits;
  // What the battle's loading reads and makes before play, so that nothing
  // is loaded on the frame that first needs it.
  LevelWarmUp level_warm_up;
};

void wire_screens(GameState& game, ScreenEventHooks hooks);

}  // namespace qv
