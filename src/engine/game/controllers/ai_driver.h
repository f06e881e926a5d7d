#pragma once
// The driver of the computer's phases: which unit it moves, and how.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

#include <memory>

namespace qv {

class UnitObject;

class AIDriver {
 public:
  virtual ~AIDriver() = default;
  // The unit the computer is moving now, or null.
  virtual std::shared_ptr<UnitObject> unit() const { return nullptr; }
  // Marks the current unit's move, attack and canto steps done, so the
  // computer goes on to its next unit (its move was cut short).
  virtual void interrupt() {}
};

class IdleAI final : public AIDriver {
};

}  // namespace qv
