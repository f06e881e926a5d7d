#pragma once
// CombatController: one prepared combat (instant, map, animated, or the
// plain controller of an item used with no target tile) that the "combat"
// screen runs a frame at a time. The combat interaction builds it and puts
// it on the game's combat queue; the screen takes the first one off.
//
// When the combat is over the controller's own clean-up queues the pop of
// the "combat" screen and pushes what follows it (the action menu, a canto
// move, "free" with "wait", "dying", alerts, experience).

#include <optional>

#include "engine/platform/pixel_types.h"

namespace qv {

class Surface;
class UnitObject;

class CombatController {
 public:
  virtual ~CombatController() = default;

  // Advances the combat by a frame; true once it is over.
  virtual bool update() = 0;
  // Starts and stops fast playback (an instant combat ignores both).
  virtual void skip() {}
  virtual void end_skip() {}
  // An arena fight, which the player may stop after the current exchange.
  virtual bool arena_combat() const { return false; }
  virtual void stop_arena() {}
  // A full-screen animated fight, drawn behind a veil.
  virtual bool animation_combat() const { return false; }
  // Animated fights only: the map rectangle kept visible around the fight.
  virtual std::optional<engine::Rect> viewbox() const { return std::nullopt; }
  // The plain controller of an item used with no target tile: the screen
  // that used the item stays drawn beneath it.
  virtual bool shows_screen_below() const { return false; }
  // The fighters a map combat shows facing each other, or null.
  virtual const UnitObject* shown_attacker() const { return nullptr; }
  virtual const UnitObject* shown_defender() const { return nullptr; }
  // Paints the combat over the surface.
  virtual void draw(Surface& surface) = 0;
};

}  // namespace qv
