#pragma once
// The running and queued events of the current level.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

#include <memory>
#include <optional>
#include <string_view>

#include "engine/game/controllers/triggers.h"
#include "utilities/value.h"

namespace qv {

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
  // Adds the stored event of that nid with an empty generic trigger, its
  // trigger and condition unchecked, without pushing the event state (the
  // caller opens it); false when no stored event has the nid.
  virtual bool queue_event(std::string_view /*event_nid*/) { return false; }
  // Starts one stored event by nid with no condition, with those units,
  // position and local arguments; an only-once event that already ran is
  // refused unless forced. The stand-in starts none.
  virtual bool trigger_specific_event(std::string_view /*event_nid*/, Value /*local_args*/ = Value::dict(),
                                      std::shared_ptr<UnitObject> /*unit*/ = nullptr,
                                      std::shared_ptr<UnitObject> /*unit2*/ = nullptr,
                                      std::optional<Point> /*position*/ = {}, bool /*force*/ = false) {
    return false;
  }
  // Starts one stored event by nid alone: no units, no arguments, not forced.
  bool start_event(std::string_view event_nid) { return trigger_specific_event(event_nid); }
  // Drops the pending events and the list of running ones.
  virtual void clear() {}
};

class NoEvents final : public EventQueue {
 public:
  Value save() const override { return Value::list(); }
};

}  // namespace qv
