/*
 * Holds a list of frames and shows the one a counter points at. The two factory methods decide
 * whether that counter is borrowed or owned, and exactly one of the two is set, which is what lets
 * counter() choose without a null check.
 */
#include "engine/map/single_map_sprite.h"

#include <utility>

#include "engine/platform/frame_time.h"
#include "utilities/constants.h"

namespace qv {

namespace {
// Callers receive a reference, so the empty picture has to be static to outlive the call.
const Surface& no_frame() {
  static const Surface none;
  return none;
}
}  // namespace

SingleMapSprite::SingleMapSprite(std::vector<Surface> frames, GenericAnimCounter* shared,
                                 std::optional<GenericAnimCounter> own)
    : frames_(std::move(frames)), shared_(shared), own_(std::move(own)) {}

SingleMapSprite SingleMapSprite::create_looping_sprite(std::vector<Surface> frames, GenericAnimCounter& counter) {
  return SingleMapSprite(std::move(frames), &counter, std::nullopt);
}

SingleMapSprite SingleMapSprite::create_anim_sprite(std::vector<Surface> frames, const std::vector<int>& frame_timings) {
  GenericAnimCounter own = GenericAnimCounter::from_frames(frame_timings, false, FRAMERATE, &engine::get_time);
  // Reset here so that play starts from the moment the sprite is made.
  own.reset();
  return SingleMapSprite(std::move(frames), nullptr, std::move(own));
}

const Surface& SingleMapSprite::get_frame() {
  if (frames_.empty()) return no_frame();
  const int count = counter().get();
  // The sign is tested before the cast, since a negative count would turn into a huge index.
  if (count < 0 || static_cast<std::size_t>(count) >= frames_.size()) return frames_.front();
  return frames_[static_cast<std::size_t>(count)];
}

const Surface& SingleMapSprite::get_stationary_frame() const { return frames_.empty() ? no_frame() : frames_.front(); }

void SingleMapSprite::restart() {
  if (own_) own_->reset();
}

}  // namespace qv
