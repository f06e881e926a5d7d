#pragma once
// How the forecasts write a figure and a white name.

#include <optional>
#include <string>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_render.h"
#include "engine/hud/hud_text.h"
#include "engine/platform/surface_ops.h"

namespace qv::hud {

// A figure right-aligned at x: an empty one is "--" one pixel further left;
// 100 or more is the image "blue_100" at (x - 15, y); otherwise the number,
// all in "text-blue".
inline void write_figure(SpriteDict& sprites, Surface& surf, std::optional<int> figure, Point at) {
  if (!figure) {
    write(surf, "text-blue", "--", {at.x - 1, at.y}, HAlignment::RIGHT);
  } else if (*figure >= 100) {
    if (const Surface hundred = sprites.get("blue_100", ""))
 engine::blit(surf, hundred, {at.x - 15, at.y});
  } else {
    write(surf, "text-blue", std::to_string(*figure), at, HAlignment::RIGHT);
  }
}

// A name in font "text", colour "white".
inline void write_white(Surface& surf, const std::string& text, Point at, HAlignment align = HAlignment::LEFT) {
  render_text(surf, {"text"}, {text}, {"white"}, at, align);
}

}  // namespace qv::hud
