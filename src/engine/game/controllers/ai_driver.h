#pragma once
// The driver of the computer's phases: which unit it moves, and how.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

namespace qv {

class AIDriver {
 public:
  virtual ~AIDriver() = default;
};

class IdleAI final : public AIDriver {
};

}  // namespace qv
