#pragma once
// An event on the demo's Prologue for the benchmarks of event commands:
// the project loaded, the commands registered, a new game on level "0"
// and one event to run lines through, with logging silenced while it is
// set up.

#include <memory>
#include <string_view>
#include <utility>

#include "engine/game/game_state.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/event_parser.h"
#include "events/event.h"
#include "support/demo_project.h"
#include "utilities/logging.h"

namespace qv::bench {

struct PrologueEvent {
  PrologueEvent() {
    LogSink previous = set_log_sink([](const LogRecord&) {});
    load_demo_project();
    register_event_commands(get_catalog());
    GameState& g = game();
    g.build_new();
    g.start_level("0");
    EventPrefab prefab("Bench");
    event = std::make_unique<Event>(prefab, generic_trigger(), g);
    set_log_sink(std::move(previous));
  }
  // One event line parsed into the command the event runs.
  static EventCommand command(std::string_view line) {
    ParsedLine parsed = parse_text_to_command(line, true);
    auto [parameters, flags] = convert_parse(*parsed.command, {});
    return EventCommand(parsed.command->kind(), std::move(parameters), std::move(flags));
  }
  std::unique_ptr<Event> event;
};

}  // namespace qv::bench
