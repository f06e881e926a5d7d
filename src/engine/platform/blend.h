#pragma once
// Blend flags of blits and fills, and BlendMode, the tint of a drawn
// animation as project and save data store it.
//
// Per channel, with s the source and d the destination value (0..255):
// add gives min(d + s, 255), subtract max(d - s, 0), multiply
// (d * s + 255) >> 8 (0 when either is 0). The RGB forms leave the
// destination's alpha alone; the RGBA forms treat alpha like a colour.

#include <cstdint>

namespace qv {
namespace engine {

enum BlendFlag : int {
  BLEND_NONE = 0,  // a plain copy with ordinary alpha blending
  BLEND_RGB_ADD = 1,
  BLEND_RGB_SUB = 2,
  BLEND_RGB_MULT = 3,
  BLEND_RGBA_ADD = 4,
  BLEND_RGBA_SUB = 5,
  BLEND_RGBA_MULT = 6,
};

inline std::uint8_t blend_add(std::uint8_t d, std::uint8_t s) {
  const int v = d + s;
  return static_cast<std::uint8_t>(v > 255 ? 255 : v);
}
inline std::uint8_t blend_sub(std::uint8_t d, std::uint8_t s) {
  return static_cast<std::uint8_t>(d > s ? d - s : 0);
}
inline std::uint8_t blend_mult(std::uint8_t d, std::uint8_t s) {
  return static_cast<std::uint8_t>((d * s + 255) >> 8);
}

// Whether the flag also combines alpha.
inline bool blend_changes_alpha(int flag) {
  return flag == BLEND_RGBA_ADD || flag == BLEND_RGBA_SUB || flag == BLEND_RGBA_MULT;
}

}  // namespace engine

enum class BlendMode : int {
  NONE = 0,
  BLEND_RGB_ADD = 1,
  BLEND_RGB_SUB = 2,
  BLEND_RGB_MULT = 3,
};

// The blend mode stored as a number; any number but 1, 2 or 3 is NONE.
BlendMode blend_mode_from_int(int value);

// The blit flag of the same name; 0 (a plain blit) for NONE.
engine::BlendFlag convert(BlendMode mode);

}  // namespace qv
