#include "events/commands/command_conventions.h"

#include "engine/game/game_state.h"
#include "events/commands/event_command_kind.h"
#include "events/event.h"
#include "utilities/logging.h"

namespace qv {

void command_failed(std::string_view nid, std::string_view message) { QV_ERROR("{}: {}", nid, message); }

CommandFlags command_flags(const Event& event, const FlagSet& flags) {
  CommandFlags out;
  out.skipping = event.do_skip;
  out.immediate = event.do_skip || flags.contains("immediate");
  out.blocks = !flags.contains("no_block");
  out.from_python = flags.contains("from_python");
  return out;
}

void timed_hold(Event& event, std::int64_t ms) {
  event.wait_time = event.game_state().get_time() + ms;
  event.state = EventRunState::waiting;
}

void queue_command_record(Event& event, std::string_view nid, EventParameters parameters, FlagSet flags) {
  const EventCommandKind* kind = find_event_command(nid);
  if (!kind) {
    command_failed(nid, "no such command to queue");
    return;
  }
  event.command_queue.emplace_back(*kind, std::move(parameters), std::move(flags));
}

}  // namespace qv
