#pragma once
// Logo: an animated logo whose frames are stacked in one picture, played
// forward and back (for 8 frames: 0 0 1 2 3 4 5 6 7 7 6 5 4 3 2 1) one
// step each `speed` milliseconds without drifting. switch_image squashes
// the logo away and grows the new one in its place.

#include <cstdint>
#include <vector>

#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv::widgets {

class Logo {
 public:
  enum class Phase { IDLE, OUT, IN };
  static constexpr int transition_speed = 3;  // pixels an update

  Logo(Surface texture, Point center, int num_frames = 8, int speed = 64);

  void update();
  void draw(Surface& surf) const;
  void switch_image(Surface new_texture);

  // The step sequence's frame indices.
  const std::vector<int>& steps() const { return steps_; }
  int counter() const { return counter_; }
  // The frame shown now.
  int frame() const { return steps_[static_cast<std::size_t>(counter_)]; }
  Phase state() const { return state_; }
  int height() const { return height_; }
  int width() const { return width_; }
  const Surface& draw_image() const { return draw_image_; }

 private:
  void take_texture(Surface texture);
  void cut_frame();

  Surface texture_;
  // The texture's frames, cut once: showing a frame makes no new picture.
  std::vector<Surface> frames_;
  Point center_;
  int num_frames_;
  int speed_;
  int height_ = 0, width_ = 0;
  std::vector<int> steps_;
  int counter_ = 0;
  std::int64_t last_update_;
  Phase state_ = Phase::IDLE;
  int transition_counter_ = 0;
  Surface image_;
  Surface draw_image_;
  Surface next_texture_;
};

}  // namespace qv::widgets
