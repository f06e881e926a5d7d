#pragma once
// One-off events: a one-line script that is not stored, started as an
// event of its own name under a trigger record (a dropped item's
// "give_item;{unit};<uid>"). Start-up installs the event manager's way of
// starting one. Until an event manager runs it, a dropped item must still
// reach its receiver: a "give_item" line is carried out at once, and the
// log says so; any other script is dropped with a warning.

#include <functional>
#include <string_view>

#include "engine/game/controllers/triggers.h"

namespace qv {

// Answers whether an event was started; when none was, the stand-in acts.
using ScriptEventStarter =
    std::function<bool(std::string_view name, std::string_view script, const EventTrigger& trigger)>;

// An empty starter puts back the stand-in.
void install_script_event_starter(ScriptEventStarter starter);
void add_event_from_script(std::string_view name, std::string_view script, const EventTrigger& trigger);

}  // namespace qv
