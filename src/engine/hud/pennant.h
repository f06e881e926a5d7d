#pragma once
// Pennant: a strip across the bottom (or top) of the screen through which
// a line of instruction scrolls, one pixel every 24 ms, repeated with a
// 24-pixel gap. It slides in over its first 8 draws.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/surface.h"

namespace qv {

class SpriteDict;

class Pennant {
 public:
  Pennant(SpriteDict& sprites, std::string_view text);

  // New (translated) text; the scroll starts again.
  void change_text(std::string_view text);
  // Draws the strip at the bottom, or flipped at the top.
  void draw(Surface& surf, bool draw_on_top = false);

  std::string text;
  int text_width = 0;
  double text_counter = 0;  // pixels scrolled, fractional
  int sprite_offset = 32;   // slide-in offset
  int width = 240;
  int height = 16;
  std::int64_t last_update = 0;

 private:
  std::int64_t scrolled_ms_ = 0;
  Surface background_;
  Surface flipped_background_;
};

}  // namespace qv
