#pragma once
// The run-time support pairs of the playthrough.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

namespace qv {

class SupportTracker {
 public:
  virtual ~SupportTracker() = default;
};

class NoSupports final : public SupportTracker {
};

}  // namespace qv
