/*
 * Checks the colour conversions against tables of fixed results: hash to colour, colour to and
 * from hex text, and HSV to and from RGB. The edge cases are the point: negative hashes, mixed
 * prefixes, malformed texts, halves in rounding and hues below zero.
 */
#include "utilities/color_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utilities/errors.h"

namespace qv {
namespace {

TEST(ColorUtilsTest, HashToColor) {
  const std::vector<std::pair<std::int64_t, Color3>> cases = {
      {0, {120, 58, 58}},
      {359, {120, 58, 58}},  // hue wraps at 359, not 360
      {1000, {160, 44, 210}},
      {12345, {121, 210, 149}},
      {-5, {223, 107, 119}},  // modulo and division round toward negative infinity
  };
  for (const auto& [h, color] : cases) EXPECT_EQ(hash_to_color(h), color) << h;
}

TEST(ColorUtilsTest, ColorToHex) {
  // Each channel takes two lower-case digits, with a leading zero where needed; a fourth channel
  // is dropped.
  EXPECT_EQ(color_to_hex(Color3{0, 255, 127}), "#00ff7f");
  EXPECT_EQ(color_to_hex(Color4{10, 11, 12, 200}), "#0a0b0c");
}

TEST(ColorUtilsTest, HexToColor) {
  const std::vector<std::pair<std::string, Color3>> cases = {
      {"#00ff7f", {0, 255, 127}}, {"#0a0b0c", {10, 11, 12}},   {"0x00ff7f", {0, 255, 127}},
      {"#0x0a0b0c", {10, 11, 12}}, {"##00FF7F", {0, 255, 127}}, {"0a0b0c", {10, 11, 12}},
  };
  for (const auto& [text, color] : cases) EXPECT_EQ(hex_to_color(text), color) << text;
}

TEST(ColorUtilsTest, HexToColorRefusesOtherTexts) {
  // The length counts after the prefix: "#0xff7f" has six characters after the '#', but four
  // digits once "0x" is taken off. The prefixes are also accepted in one order, "#0x" and not
  // "0x#".
  for (const std::string text : {"#00ff7", "#00ff7f0", "", "#", "0x", "#0xff7f", "#00gg00", "0x#00ff7f"}) {
    EXPECT_THROW(hex_to_color(text), ValueError) << text;
  }
}

TEST(ColorUtilsTest, Hsv2RgbRoundsHalvesToEven) {
  struct Case {
    double h, s, v;
    Color3 expected;
  };
  const std::vector<Case> cases = {
      {0, 1, 1, {255, 0, 0}},
      {1.0 / 3, 1, 1, {0, 255, 0}},
      {0.5, 0.5, 0.5, {64, 128, 128}},  // 63.75, 127.5, 127.5
      {0.9, 0.3, 0.8, {204, 143, 180}},
      {0, 0, 2.5 / 255, {2, 2, 2}},  // 2.5 goes down to the even 2
      {0, 0, 4.5 / 255, {4, 4, 4}},
      {0, 0, 1.0, {255, 255, 255}},
  };
  for (const Case& c : cases) EXPECT_EQ(hsv2rgb(c.h, c.s, c.v), c.expected) << c.h << " " << c.s << " " << c.v;
}

TEST(ColorUtilsTest, Rgb2HsvKeepsTheValueScale) {
  // The value keeps the scale of the input, here 255, while hue and saturation are fractions.
  EXPECT_EQ(rgb2hsv(255, 0, 0), (HsvColor{0.0, 1.0, 255}));
  EXPECT_EQ(rgb2hsv(40, 40, 40), (HsvColor{0.0, 0.0, 40}));
  const HsvColor green = rgb2hsv(10, 200, 100);
  // The largest channel is 200 and the spread 190, so the hue is (2 + (100 - 10) / 190) / 6 and
  // the saturation 190 / 200.
  EXPECT_NEAR(green.h, 0.41228070175438597, 1e-12);
  EXPECT_NEAR(green.s, 0.95, 1e-12);
  EXPECT_EQ(green.v, 200);
  EXPECT_NEAR(rgb2hsv(255, 0, 128).h, 0.9163398692810457, 1e-12);  // negative hue wraps into 0..1
  // Round trip through fractions.
  const HsvColor hsv = rgb2hsv(0.2, 0.4, 0.6);
  EXPECT_EQ(hsv2rgb(hsv.h, hsv.s, hsv.v), (Color3{51, 102, 153}));
}

}  // namespace
}  // namespace qv
