#pragma once
// The sequencer that plays out dying units. The stand-in has none dying.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

namespace qv {

class DeathSequencer {
 public:
  virtual ~DeathSequencer() = default;
};

class NoDeaths final : public DeathSequencer {
};

}  // namespace qv
