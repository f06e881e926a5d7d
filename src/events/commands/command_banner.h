#pragma once
// A banner that an event command shows: appended to the game's alerts,
// "alert" pushed and the event paused until the banner is gone.

#include <string>

#include "utilities/value.h"

namespace qv {

class Event;

void show_banner(Event& event, std::string kind, Value fields);

}  // namespace qv
