#pragma once
// The in-map information boxes (unit, terrain and objective windows).
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

#include "engine/platform/surface.h"

namespace qv {

class UIView {
 public:
  virtual ~UIView() = default;
  // The cursor moved: the unit window shown for the old tile goes away.
  virtual void remove_unit_display() {}
  // Draws the boxes over a finished frame of the map.
  virtual void draw(Surface&) {}
};

class NoUIView final : public UIView {
};

}  // namespace qv
