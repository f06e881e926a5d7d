#pragma once
// What every command implementation shares: a command that cannot find
// what it names logs "<nid>: <what is missing>" as an error and returns
// without effect; the general flags mean the same in every command; a
// timed hold makes the event wait.
//
// "no_warn" is applied by the event around the whole call, and the
// commands not run at all while skipping are dropped by the event too.

#include <cstdint>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "events/commands/event_command.h"
#include "events/commands/event_parameters.h"

namespace qv {

class Event;

// Logs "<nid>: <message>" at error level.
void command_failed(std::string_view nid, std::string_view message);
template <typename... Args>
void command_failed(std::string_view nid, fmt::format_string<Args...> format, Args&&... args) {
  command_failed(nid, std::string_view(fmt::format(format, std::forward<Args>(args)...)));
}

// The general flags as the event sees them.
struct CommandFlags {
  bool immediate = false;    // "immediate", or the event is skipping
  bool blocks = true;        // no "no_block"
  bool from_python = false;  // the command came from a code-flavoured script
  bool skipping = false;     // the event is skipping
  // A hold follows the effect: neither immediate nor "no_block".
  bool holds() const { return blocks && !immediate; }
};
CommandFlags command_flags(const Event& event, const FlagSet& flags);

// Makes the event wait `ms` milliseconds from now.
void timed_hold(Event& event, std::int64_t ms);

// Appends a command of that nid, with exactly these arguments (by keyword,
// "ScreenPosition") and flags, to the event's queue: it runs before the
// script's next line, after what is queued already.
void queue_command_record(Event& event, std::string_view nid, EventParameters parameters, FlagSet flags = {});

}  // namespace qv
