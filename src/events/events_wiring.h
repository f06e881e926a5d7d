#pragma once
// Wires the event scripting: its states (events, debug, mock events and the
// dialog backlog), stored-event parsing, one-off events started by the
// rules, text placeholders, the text box, and the command catalog. It also
// answers what the screens and the overworld below ask of the running
// events.

#include <memory>

#include "engine/overworld/screens/overworld_event_hooks.h"
#include "engine/screens/screens_wiring.h"

namespace qv {

class Database;

class GameState;
class RunningEvents;

void wire_events(GameState& game, std::shared_ptr<const RunningEvents> running);

ScreenEventHooks screen_event_hooks(std::shared_ptr<const RunningEvents> running, Database& database);
OverworldEventHooks overworld_event_hooks(std::shared_ptr<const RunningEvents> running);

}  // namespace qv
