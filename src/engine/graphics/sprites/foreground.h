#pragma once
// Foreground: a flash of one colour added over the whole screen for some
// frames, then fading out (battles).

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv {

class Foreground {
 public:
  // `num_frames` at full strength, then `fade_out` frames fading; the
  // fade's first frame is still at full strength, so flash(5, 10) adds
  // the colour fully on 6 frames and then at 0.9 ... 0.1.
  void flash(int num_frames, int fade_out, engine::Color color = {248, 248, 248, 255});
  // Once a frame: adds the flash to the picture while one runs.
  void draw(Surface& surf);

  bool active() const { return static_cast<bool>(foreground) || fade_out_frames != 0; }

  Surface foreground;
  int foreground_frames = 0;
  bool fade_out = false;
  int fade_out_frames = 0;
};

}  // namespace qv
