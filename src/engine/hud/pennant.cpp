/*
 * Scrolls a translated line of text through a strip at the edge of the screen. Each draw paints
 * first and then advances the scroll by the time since the last one; change_text() resets both the
 * scroll and its clock. The slide-in is counted in draws instead.
 */
#include "engine/hud/pennant.h"

#include <algorithm>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"

namespace qv {

namespace {
constexpr std::string_view kFont = "convo";
constexpr int kGap = 24;
constexpr int kMsPerPixel = 24;
}  // namespace

Pennant::Pennant(SpriteDict& sprites, std::string_view text_)
    : background_(sprites.get("pennant_bg")), flipped_background_(engine::flip_vert(background_)) {
  change_text(text_);
}

void Pennant::change_text(std::string_view text_) {
  text = translate(text_);
  text_width = qv::text_width(kFont, text);
  text_counter = 0;
  scrolled_ms_ = 0;
  last_update = engine::get_time();
}

void Pennant::draw(Surface& surf, bool draw_on_top) {
  // Reduced before use, so the first draw is at 28 and the eighth at 0. change_text() leaves it
  // alone: new text does not slide in again.
  sprite_offset = std::max(0, sprite_offset - 4);
  const int y = draw_on_top ? -sprite_offset : WINHEIGHT - height + sprite_offset;
  engine::blit(surf, draw_on_top ? flipped_background_ : background_, {0, y});
  // Copies follow one another every text width plus the gap until the
  // screen's right edge.
  for (int x = -static_cast<int>(text_counter); x < width; x += text_width + kGap)
    render_text(surf, {std::string(kFont)}, {text}, {"white"}, {x, y});

  const std::int64_t now = engine::get_time();
  // Counted in whole milliseconds so that many small steps add up exactly.
  scrolled_ms_ += now - last_update;
  // After a full period the second copy stands where the first began, so the scroll can restart:
  // text 76 pixels wide does so at 100 * 24 = 2400 ms.
  if (scrolled_ms_ >= static_cast<std::int64_t>(text_width + kGap) * kMsPerPixel) scrolled_ms_ = 0;
  text_counter = static_cast<double>(scrolled_ms_) / kMsPerPixel;
  last_update = now;
}

}  // namespace qv
