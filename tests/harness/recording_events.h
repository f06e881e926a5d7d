#pragma once
// RecordingEvents: the game's events as a list of what was fired. Each
// trigger is kept (nid and record), and each one-off script with its name;
// none starts an event.

#include <string>
#include <string_view>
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
  void _add_event_from_script(std::string_view name, std::string_view script, const EventTrigger& t) override {
    scripts.push_back({std::string(name), std::string(script), t});
  }
  void clear() override { ++clears; }

  struct Script {
    std::string name;
    std::string script;
    EventTrigger trigger;
  };

  std::vector<std::string> fired;
  std::vector<EventTrigger> records;
  std::vector<Script> scripts;
  int clears = 0;
};

}  // namespace qv::test
