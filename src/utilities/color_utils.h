#pragma once
// Colour conversions: hashes to colours, hex texts and HSV.

#include <cstdint>
#include <string>
#include <string_view>

#include "utilities/types.h"

namespace qv {

// Hue and saturation as fractions 0..1; value on the scale of the channels given.
struct HsvColor {
  double h = 0;
  double s = 0;
  double v = 0;

  friend bool operator==(const HsvColor&, const HsvColor&) = default;
};

// A distinct colour for a whole number: hue = h mod 359, saturation and
// lightness picked from (0.35, 0.5, 0.65) by h / 360 and h * saturation /
// 360, then HLS to RGB with each channel cut to a whole number.
// 0 and 359 give (120, 58, 58); 1000 gives (160, 44, 210).
Color3 hash_to_color(std::int64_t h);

// "#rrggbb" in lower-case hex.
std::string color_to_hex(Color3 c);
std::string color_to_hex(Color4 c);  // the alpha is left out

// (red, green, blue) from a colour text: leading "#" characters and then a
// leading "0x" are removed, and exactly six hex digits must be left.
// Throws ValueError for any other text.
Color3 hex_to_color(std::string_view s);

// HSV fractions 0..1 to channels: each times 255, a half going to the even
// neighbour, kept within 0..255.
Color3 hsv2rgb(double h, double s, double v);

// RGB to HSV on the values as given, with no scaling: from 0..255 channels
// hue and saturation come out as fractions and the value on 0..255
// ((255, 0, 0) gives (0.0, 1.0, 255)).
HsvColor rgb2hsv(double r, double g, double b);

}  // namespace qv
