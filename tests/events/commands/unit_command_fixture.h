#pragma once
// The unit commands on the demo's Prologue: one line run on a fresh event,
// and the units the level placed.

#include <memory>
#include <string>

#include "engine/core/state_machine.h"
#include "engine/objects/unit_object.h"
#include "events/event_fixture.h"

namespace qv::test {

class UnitCommandTest : public EventFixture {
 protected:
  void SetUp() override {
    EventFixture::SetUp();
    g.build_new();
    g.start_level("0");
  }
  // Runs the line as the whole of an event's script, for one frame.
  std::shared_ptr<Event> run(const std::string& line) {
    auto event = make(line);
    event->update();
    return event;
  }
  std::shared_ptr<UnitObject> unit(const std::string& nid) { return g.get_unit(nid); }
  // The screens asked for and not yet opened, in order.
  std::vector<std::string> pushed() { return g.state().temp_state(); }
};

}  // namespace qv::test
