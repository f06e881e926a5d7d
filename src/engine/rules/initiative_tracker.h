#pragma once
// The per-unit turn order, used when the project turns initiative on.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

namespace qv {

class InitiativeTracker {
 public:
  virtual ~InitiativeTracker() = default;
};

class NoInitiative final : public InitiativeTracker {
};

}  // namespace qv
