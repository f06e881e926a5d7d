#pragma once
// EventTransition: the cover an event fades over the whole screen, a
// colour or a panorama. A "close" fades the cover in over `speed` ms and
// then keeps covering; an "open" fades it out and then clears itself.
// Progress runs from the start time, so a start left in the past (a
// skipped event) reaches its end at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv {

class PanoramaBackground;

class EventTransition {
 public:
  static constexpr int default_speed = 250;

  EventTransition();
  ~EventTransition();
  EventTransition(const EventTransition&) = delete;
  EventTransition& operator=(const EventTransition&) = delete;

  // "close" or "open"; none when nothing covers.
  std::optional<std::string> state;
  int speed = default_speed;  // ms
  engine::Color color{0, 0, 0, 255};
  std::shared_ptr<PanoramaBackground> background;
  std::int64_t update = 0;  // start time

  // 0 uncovered .. 1 covered, at `now`.
  double progress(std::int64_t now) const;
  // Draws the cover; a finished "open" clears the state. With `hidden` (a
  // scene drawn next paints every pixel over it) only the state moves on.
  void draw(Surface& surface, std::int64_t now, bool hidden = false);
  // Whether `draw` at `now` paints all of `surface` in the cover's opaque
  // colour, so nothing drawn before it shows.
  bool covers(const Surface& surface, std::int64_t now) const;

 private:
  // An "open" whose fade is over (a state is set).
  bool opened(std::int64_t now) const;

  // Kept between frames: the cover is drawn here and blended on.
  Surface cover_;
};

}  // namespace qv
