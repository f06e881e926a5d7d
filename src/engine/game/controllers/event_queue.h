#pragma once
// The running and queued events of the current level.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

#include <memory>
#include <optional>
#include <string>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class UnitObject;
struct RegionObject;

// What fired: the trigger's nid and the fields that become the fired
// event's local arguments. `extra` holds further arguments by name.
struct EventTrigger {
  std::string nid;
  std::shared_ptr<UnitObject> unit1;
  std::optional<Point> position;
  std::shared_ptr<RegionObject> region;
  Value extra = Value::dict();
};

class EventQueue {
 public:
  virtual ~EventQueue() = default;
  // The saved forms of the running events.
  virtual Value save() const = 0;
  // Takes over the saved running events; the stand-in runs none.
  virtual void restore(const Value& /*saved*/) {}
  // Starts the stored events of the trigger whose conditions hold; answers
  // whether any event started.
  virtual bool trigger(const EventTrigger&) { return false; }
  // Drops the pending events and the list of running ones.
  virtual void clear() {}
};

class NoEvents final : public EventQueue {
 public:
  Value save() const override { return Value::list(); }
};

}  // namespace qv
