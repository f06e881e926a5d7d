#pragma once
// The two strokes the info screens' panels are made of: one text in one
// font and colour, and a named sprite (nothing when the sprite is missing).

#include <string>
#include <string_view>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_render.h"
#include "engine/platform/surface_ops.h"

namespace qv {
class SpriteDict;
}  // namespace qv

namespace qv::info_drawing {

inline void write(Surface& surf, std::string_view font, const std::string& text, std::string_view color,
                  engine::Point at, HAlignment align = HAlignment::LEFT) {
  render_text(surf, {std::string(font)}, {text}, {std::string(color)}, at, align);
}

inline void blit_sprite(SpriteDict& sprites, Surface& surf, std::string_view name, engine::Point at) {
  const Surface image = sprites.get(name, "");
  if (image) engine::blit(surf, image, at);
}

}  // namespace qv::info_drawing
