#pragma once
// InfoMenuPortrait: the still, smiling face of the info screens, cut from a
// portrait sheet, blinking every few seconds when asked to. The sheet is
// converted once to the screen's format with its colour key and stored
// back on the resource for later users. The time between blinks is drawn
// from the decoration generator, so two faces blink apart and no game
// stream is touched; the blink runs on the engine clock.

#include "engine/graphics/sprites/small_counters.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {

struct PortraitPrefab;

class InfoMenuPortrait {
 public:
  static constexpr int width = 96;
  static constexpr int height = 80;
  static constexpr int blink_frame_ms = 50;

  explicit InfoMenuPortrait(const PortraitPrefab& portrait, bool blink = false);

  // Advances the blink to the engine time; once a frame.
  void update();
  // A new 96x80 picture of the face as it looks now.
  Surface create_image() const;

  // 0 open eyes, 1 half closed, 2 closed.
  int blink_state() const { return blink_counter_.count; }
  std::int64_t open_time() const { return blink_counter_.first_time; }

 private:
  Point blinking_offset_;
  Point smiling_offset_;
  bool blink_;
  Surface main_portrait_;
  Surface half_eyes_;
  Surface closed_eyes_;
  Surface mouth_;
  generic3counter blink_counter_;
};

}  // namespace qv
