#pragma once
// MockCombat: the stage on which full-screen battle animations play. This
// part holds what the promotion scene uses of it: the background
// ("promotion_background", else "default_background"), the black layer's
// darkening towards a target, the interface darkening that the experience
// screen asks for around the level-up panel, the interface surface the
// deriving screen composes its interface on, and the flash layer.

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "engine/combat/battle_animation.h"
#include "engine/game/exp_grants.h"
#include "engine/graphics/sprites/foreground.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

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

  // The black layer's target opacity rises (falls) by one half, and stays
  // within 0..1 however many times it is asked.
  void darken() override;
  void lighten() override;
  // The target becomes 1 - fraction, the fraction held to 0..1.
  void set_brightness(double fraction) override;
  // The interface counter: 1 turns the interface dark over four frames,
  // -3 back to light over three.
  void darken_ui() override { darken_ui_background = 1; }
  void lighten_ui() override { darken_ui_background = -3; }
  // Once a drawn frame: multiplies the surface's colours by the grey the
  // counter gives (255 - 24 x |counter|, the counter held to at most 4),
  // then moves the counter on by one; nothing while it is 0.
  void color_ui(Surface& surface);

  // --- the stage that battle animations drive (mock_combat_stage.cpp) ---

  // The pan of the range (`at_range`): its bound and step, resting on the
  // side `focus_right` names.
  void setup_pan();
  // Sets the pan's direction towards the side `focus_right` names.
  void move_camera();
  void pan_away() override;
  void pan_back() override;
  // Once a drawn frame: the pan moves one step, stopping at a bound.
  void step_pan();

  // Both shakes idle at (0, 0).
  void setup_shake();
  // Screen shake of a kind, 1 light .. 4 heavy (other kinds restart the
  // current one).
  void _shake(int kind) override;
  void platform_shake() override;
  // Once an update: both shakes move one entry on.
  void update_shakes();
  Point total_shake() const;

  void screen_flash(int num_frames, std::array<int, 3> colour, int fade_out = 0) override;

  // Once a drawn frame: the black layer at the current darkness, which then
  // moves an eighth towards its target.
  void draw_dark(Surface& surface);

  struct RangeOffsets {
    int left = 0;
    int right = 0;
  };
  // Where the fighters stand sideways: 0 and 0 when adjacent.
  RangeOffsets range_offsets() const;
  // The x of the left and the right platform of that width.
  std::pair<int, int> platform_xs(int platform_width) const;

  int at_range = 0;
  bool focus_right = true;
  int pan_dir = 0;
  int pan_max = 0;
  int pan_move = 0;
  int pan_offset = 0;
  std::vector<Point> shake_set{{0, 0}};
  Point shake_offset;
  int current_shake = 0;
  std::vector<Point> platform_shake_set{{0, 0}};
  Point platform_shake_offset;
  int platform_current_shake = 0;

  double darken_background = 0;
  double target_dark = 0;
  int darken_ui_background = 0;
  Foreground foreground;
  Surface combat_surf;
  std::unique_ptr<PanoramaBackground> bg;
};

}  // namespace qv
