#pragma once
// What an overworld entity shows and sounds like, as the model sees it: the
// map sprite's walking state, facing and fade position, and the footsteps.
// The overworld layer attaches one to each entity it shows; an entity
// without one still walks, silently and unseen. The drawing operations do
// nothing by default, so an avatar that only listens need not draw.

#include <optional>
#include <string_view>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"
#include "utilities/vec2.h"

namespace qv {

class OverworldEntityAvatar {
 public:
  virtual ~OverworldEntityAvatar() = default;

  // Whether the sprite shows its walking animation.
  virtual bool is_moving() const = 0;
  // true: "moving"; false: "normal".
  virtual void set_moving(bool moving) = 0;
  // Turns the sprite towards a direction of travel (in tiles).
  virtual void face(Vec2 direction) = 0;
  // Where the sprite stands while it fades out or warps, or nothing.
  virtual std::optional<Vec2> fake_position() const = 0;

  virtual void play_footsteps() = 0;
  virtual void stop_footsteps() = 0;

  // --- Drawing, once a frame by the overworld's map view ---
  // True while a transition runs: the entity is then drawn (and updated)
  // even far outside the view.
  virtual bool draw_anyway() const { return false; }
  // Starts a transition of the sprite ("fade_in", "fade_out", ...).
  virtual void set_transition(std::string_view /*new_state*/) {}
  // Whether the cursor rests on the entity.
  virtual void set_hovered(bool /*hovered*/) {}
  // One frame of the sprite's state and then of its transition.
  virtual void update() {}
  // One drawn frame of the footstep sound.
  virtual void update_footsteps() {}
  // Draws onto a surface whose top-left is the cull rectangle's (map pixels).
  virtual void draw(Surface& /*surf*/, engine::Rect /*cull_rect*/) {}
};

}  // namespace qv
