/*
 * Turns stored numbers into blend modes and modes into blit flags, falling back to plain drawing.
 */
#include "engine/platform/blend.h"

namespace qv {

BlendMode blend_mode_from_int(int value) {
  switch (value) {
    case 1: return BlendMode::BLEND_RGB_ADD;
    case 2: return BlendMode::BLEND_RGB_SUB;
    case 3: return BlendMode::BLEND_RGB_MULT;
    // Also takes 4 to 6, so a stored number cannot select an RGBA blend.
    default: return BlendMode::NONE;
  }
}

engine::BlendFlag convert(BlendMode mode) {
  switch (mode) {
    case BlendMode::BLEND_RGB_ADD: return engine::BLEND_RGB_ADD;
    case BlendMode::BLEND_RGB_SUB: return engine::BLEND_RGB_SUB;
    case BlendMode::BLEND_RGB_MULT: return engine::BLEND_RGB_MULT;
    case BlendMode::NONE: break;
  }
  // Reached by NONE and by values outside the enum.
  return engine::BLEND_NONE;
}

}  // namespace qv
