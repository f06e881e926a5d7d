#pragma once
// Whose phase it is and the order of the teams' phases.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

namespace qv {

class PhaseTracker {
 public:
  virtual ~PhaseTracker() = default;
};

class NoPhases final : public PhaseTracker {
};

}  // namespace qv
