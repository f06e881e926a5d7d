#pragma once
// The engine wired as start-up wires it, once per benchmark program, over
// the demo project with what drawing it needs; the log silent.

#include <memory>

#include "engine/platform/events.h"
#include "engine/platform/scripted_event_source.h"
#include "startup/wiring.h"
#include "support/demo_presentation.h"
#include "utilities/logging.h"

namespace qv::bench {

inline void wire_demo_once() {
  static const bool wired = [] {
    set_log_sink([](const LogRecord&) {});
    engine::set_event_source(std::make_shared<engine::ScriptedEventSource>());
    startup::wire_engine();
    load_demo_presentation();
    set_log_sink([](const LogRecord&) {});
    return true;
  }();
  (void)wired;
}

}  // namespace qv::bench
