#pragma once
// The running and queued events of the current level.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

#include "utilities/value.h"

namespace qv {

class EventQueue {
 public:
  virtual ~EventQueue() = default;
  // The saved forms of the running events.
  virtual Value save() const = 0;
};

class NoEvents final : public EventQueue {
 public:
  Value save() const override { return Value::list(); }
};

}  // namespace qv
