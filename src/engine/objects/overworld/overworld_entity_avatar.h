#pragma once
// What an overworld entity shows and sounds like, as the model sees it: the
// map sprite's walking state, facing and fade position, and the footsteps.
// The overworld layer attaches one to each entity it shows; an entity
// without one still walks, silently and unseen.

#include <optional>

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
};

}  // namespace qv
