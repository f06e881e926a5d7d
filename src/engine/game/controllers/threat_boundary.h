#pragma once
// The enemy threat grids and aura overlay of the shown map. Units entering
// and leaving the map report to it; the stand-in keeps no grids.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

#include "engine/platform/surface.h"

namespace qv {

class UnitObject;

class ThreatBoundary {
 public:
  virtual ~ThreatBoundary() = default;
  // A unit was put on (taken off) the map at its position.
  virtual void arrive(const UnitObject& unit) = 0;
  virtual void leave(const UnitObject& unit) = 0;
  // The unit's shown auras join (leave) the aura overlay.
  virtual void register_unit_auras(const UnitObject& unit) = 0;
  virtual void unregister_unit_auras(const UnitObject& unit) = 0;
  // A team's sight changed: the fog overlay is drawn anew.
  virtual void reset_fog_of_war() {}
  // Every enemy's reach again from the board as it stands.
  virtual void reset() {}
  // The unit's reach again (its items or movement changed).
  virtual void recalculate_unit(const UnitObject&) {}
  // The unit is no longer shown on its own.
  virtual void reset_unit(const UnitObject&) {}
  // While frozen (a unit walking) the cached overlays are not rebuilt.
  virtual void set_frozen(bool) {}
  // The aura, threat and fog overlays onto a picture of the map whose
  // top-left corner is the map pixel cull (x, y), the picture's size w x h.
  virtual void draw_auras(Surface&, engine::Rect) {}
  virtual void draw(Surface&, engine::Rect) {}
  virtual void draw_fog_of_war(Surface&, engine::Rect) {}
  // The three overlays brought up to date as their draws would, drawing
  // nothing: a frame whose map is covered.
  virtual void update_overlays() {}
};

class NoThreatBoundary final : public ThreatBoundary {
 public:
  void arrive(const UnitObject&) override {}
  void leave(const UnitObject&) override {}
  void register_unit_auras(const UnitObject&) override {}
  void unregister_unit_auras(const UnitObject&) override {}
};

}  // namespace qv
