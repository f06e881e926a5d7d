/*
 * Plays a vertical strip of frames and swaps it for another through a squash. update() first
 * advances the step when its time has come, then derives the picture to draw from the current
 * frame and the transition phase. A switch runs OUT, where the height shrinks to zero, then IN,
 * where the new texture grows, then IDLE. The step counter runs on through a switch.
 */
#include "engine/graphics/widgets/logo.h"

#include <algorithm>
#include <utility>

#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"

namespace qv::widgets {

namespace {

// 0, 0, 1 .. n-2, n-1, n-1, n-2 .. 1: a one-frame logo gives 0, 0, 0, 0.
std::vector<int> step_sequence(int n) {
  std::vector<int> steps = {0, 0};
  for (int i = 1; i <= n - 2; ++i) steps.push_back(i);
  steps.push_back(n - 1);
  steps.push_back(n - 1);
  for (int i = n - 2; i >= 1; --i) steps.push_back(i);
  return steps;
}

}  // namespace

Logo::Logo(Surface texture, Point center, int num_frames, int speed)
    : center_(center),
      num_frames_(std::max(num_frames, 1)),
      speed_(speed),
      steps_(step_sequence(num_frames_)),
      last_update_(engine::get_time()) {
  take_texture(std::move(texture));
  draw_image_ = image_;
}

// The frame count is kept from construction, so a new texture must stack the same number of
// frames; steps_ and counter_ then remain valid indices.
void Logo::take_texture(Surface texture) {
  texture_ = std::move(texture);
  height_ = texture_.get_height() / num_frames_;
  width_ = texture_.get_width();
  frames_.clear();
  for (int i = 0; i < num_frames_; ++i) frames_.push_back(engine::subsurface(texture_, {0, i * height_, width_, height_}));
  cut_frame();
}

void Logo::cut_frame() { image_ = frames_[static_cast<std::size_t>(frame())]; }

void Logo::update() {
  const std::int64_t now = engine::get_time();
  const std::int64_t elapsed = now - last_update_;
  if (elapsed > speed_) {
    // One step at most per update. With speed 64 and 70 ms elapsed, the next step is timed from
    // 64, so 6 ms are already counted.
    counter_ = (counter_ + 1) % static_cast<int>(steps_.size());
    cut_frame();
    // The remainder carries over so the pace does not drift.
    last_update_ = now - (elapsed - speed_);
  }
  switch (state_) {
    case Phase::IDLE: draw_image_ = image_; break;
    case Phase::OUT:
      transition_counter_ = std::max(transition_counter_ - transition_speed, 0);
      draw_image_ = engine::transform_scale(image_, {width_, transition_counter_});
      if (transition_counter_ == 0) {
        state_ = Phase::IN;
        // Swapped at zero height, when nothing of the old logo shows. This also sets height_ to
        // the new frame height, which IN grows toward.
        take_texture(std::move(next_texture_));
      }
      break;
    case Phase::IN:
      transition_counter_ = std::min(transition_counter_ + transition_speed, height_);
      if (transition_counter_ == height_) state_ = Phase::IDLE;
      draw_image_ = engine::transform_scale(image_, {width_, transition_counter_});
      break;
  }
}

void Logo::draw(Surface& surf) const {
  if (draw_image_) engine::blit_center(surf, draw_image_, {center_.x, center_.y});
}

void Logo::switch_image(Surface new_texture) {
  next_texture_ = std::move(new_texture);
  // OUT counts down from the full height: 60 pixels take 20 updates.
  transition_counter_ = height_;
  state_ = Phase::OUT;
}

}  // namespace qv::widgets
