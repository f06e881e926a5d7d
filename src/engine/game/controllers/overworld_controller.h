#pragma once
// The controller of the overworld while it shows: the level it leads to,
// its map and the selected party. The game asks it only while the
// overworld is displayed, which the stand-in never is.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

namespace qv {

class OverworldController {
 public:
  virtual ~OverworldController() = default;
};

class NoOverworld final : public OverworldController {
};

}  // namespace qv
