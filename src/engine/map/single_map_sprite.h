#pragma once
// SingleMapSprite: one named frame set of a map sprite (a unit standing,
// walking left, casting...) and the counter whose count picks its frame:
// one of the shared looping counters, so that every sprite of a kind moves
// in step, or a one-shot counter of its own that plays each frame for its
// number of 16 ms frames and then holds the last.
//
// Frames are shared picture handles: nothing draws into them, and every
// effect a unit sprite applies makes a new picture, so handing out the
// frame itself stands for the copy and keeps drawing free of allocation.

#include <optional>
#include <vector>

#include "engine/graphics/sprites/generic_anim_counter.h"
#include "engine/platform/surface.h"

namespace qv {

class SingleMapSprite {
 public:
  // Frames on a shared counter, which must outlive the sprite.
  static SingleMapSprite create_looping_sprite(std::vector<Surface> frames, GenericAnimCounter& counter);
  // Frames on a counter of its own, each shown `frame_timings[i]` frames.
  static SingleMapSprite create_anim_sprite(std::vector<Surface> frames, const std::vector<int>& frame_timings);

  // The frame at the counter's count; the first frame when the count is
  // past the list. Empty when the set has no frames.
  const Surface& get_frame();
  const Surface& get_stationary_frame() const;
  // Back to the first frame of a one-shot counter (a shared one keeps its
  // phase on the clock).
  void restart();

  const std::vector<Surface>& frames() const { return frames_; }

 private:
  SingleMapSprite(std::vector<Surface> frames, GenericAnimCounter* shared, std::optional<GenericAnimCounter> own);
  GenericAnimCounter& counter() { return own_ ? *own_ : *shared_; }

  std::vector<Surface> frames_;
  GenericAnimCounter* shared_ = nullptr;
  std::optional<GenericAnimCounter> own_;
};

}  // namespace qv
