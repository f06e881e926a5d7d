#pragma once
// RecordingEvents: the game's events as a list of what was fired. Each
// trigger is kept (nid and record); none starts an event.

#include <string>
#include <vector>

#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/triggers.h"
#include "utilities/value.h"

namespace qv::test {

class RecordingEvents final : public EventQueue {
 public:
  Value save() const override { return Value::list(); }
  bool trigger(const EventTrigger& t) override {
    fired.push_back(t.nid);
    records.push_back(t);
    return false;
  }
  void clear() override { ++clears; }

  std::vector<std::string> fired;
  std::vector<EventTrigger> records;
  int clears = 0;
};

}  // namespace qv::test
