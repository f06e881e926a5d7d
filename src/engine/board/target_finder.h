#pragma once
// Ranges and targets of units and their items on the shown map.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

namespace qv {

class TargetFinder {
 public:
  virtual ~TargetFinder() = default;
};

class NoTargets final : public TargetFinder {
};

}  // namespace qv
