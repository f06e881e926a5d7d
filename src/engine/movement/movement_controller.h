#pragma once
// Units moving tile by tile on the shown map, driving the camera and
// cursor as they go.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

namespace qv {

class MovementController {
 public:
  virtual ~MovementController() = default;
};

class NoMovement final : public MovementController {
};

}  // namespace qv
