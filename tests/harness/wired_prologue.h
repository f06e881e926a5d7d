#pragma once
// The event fixture's clock, sprites and fonts with start-up's wiring over
// them (the command catalog, conditions and event scripts through the
// interpreter), and a new game on the Prologue.

#include "events/event_fixture.h"
#include "events/event_manager.h"
#include "startup/wiring.h"

namespace qv::test {

class WiredPrologue : public EventFixture {
 protected:
  void SetUp() override {
    EventFixture::SetUp();
    startup::wire_engine();
    g.clear();
    g.build_new();
    g.start_level("0");
  }

  // The game's events are the engine's manager (a test may look inside).
  EventManager& events() { return *dynamic_cast<EventManager*>(g.events.get()); }
};

}  // namespace qv::test
