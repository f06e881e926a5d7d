#pragma once
// MockCombat: the stage on which full-screen battle animations play. This
// part holds what the promotion scene uses of it: the background
// ("promotion_background", else "default_background"), the black layer's
// darkening towards a target, the interface darkening that the experience
// screen asks for around the level-up panel, the interface surface the
// deriving screen composes its interface on, and the flash layer.

#include <memory>

#include "engine/combat/battle_animation.h"
#include "engine/game/exp_grants.h"
#include "engine/graphics/sprites/foreground.h"
#include "engine/platform/surface.h"

namespace qv {

class PanoramaBackground;

class MockCombat : public ExpHost, public AnimationOwner {
 public:
  MockCombat();
  ~MockCombat() override;

  // Both opacities 0, the interface counter 0, a new flash layer and a
  // new transparent interface surface of the screen's size.
  void setup_dark();
  void create_background();

  // The black layer's target opacity rises (falls) by one half.
  void darken() override { target_dark += 0.5; }
  void lighten() override { target_dark -= 0.5; }
  // The interface counter: 1 turns the interface dark over four frames,
  // -3 back to light over three.
  void darken_ui() override { darken_ui_background = 1; }
  void lighten_ui() override { darken_ui_background = -3; }
  // Once a drawn frame: multiplies the surface's colours by the grey the
  // counter gives (255 - 24 x |counter|, the counter held to at most 4),
  // then moves the counter on by one; nothing while it is 0.
  void color_ui(Surface& surface);

  double darken_background = 0;
  double target_dark = 0;
  int darken_ui_background = 0;
  Foreground foreground;
  Surface combat_surf;
  std::unique_ptr<PanoramaBackground> bg;
};

}  // namespace qv
