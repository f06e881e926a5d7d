/*
 * Turns flags into the settings commands share, and gives them common ways to log a failure, wait
 * on the game clock and queue a further command.
 */
#include "events/commands/command_conventions.h"

#include <limits>

#include "engine/game/game_state.h"
#include "events/commands/event_command_kind.h"
#include "events/event.h"
#include "utilities/logging.h"

namespace qv {

void command_failed(std::string_view nid, std::string_view message) { QV_ERROR("{}: {}", nid, message); }

CommandFlags command_flags(const Event& event, const FlagSet& flags) {
  CommandFlags out;
  out.skipping = event.do_skip;
  // Skipping forces immediate, so holds() is false during a skip even when the script gave no
  // flag.
  out.immediate = event.do_skip || flags.contains("immediate");
  out.blocks = !flags.contains("no_block");
  out.from_python = flags.contains("from_python");
  return out;
}

void timed_hold(Event& event, std::int64_t ms) {
  // A hold past the clock's range lasts as long as the clock can count,
  // never wrapping round to one that is already over.
  const std::int64_t now = event.game_state().get_time();
  // The builtin returns true on overflow but has already stored the wrapped sum, so the next line
  // must overwrite it.
  if (__builtin_add_overflow(now, ms, &event.wait_time))
    event.wait_time = ms > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  event.state = EventRunState::waiting;
}

void queue_command_record(Event& event, std::string_view nid, EventParameters parameters, FlagSet flags) {
  // An unknown nid is logged and leaves the queue unchanged.
  const EventCommandKind* kind = find_event_command(nid);
  if (!kind) {
    command_failed(nid, "no such command to queue");
    return;
  }
  event.command_queue.emplace_back(*kind, std::move(parameters), std::move(flags));
}

}  // namespace qv
