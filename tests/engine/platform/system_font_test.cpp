/*
 * Checks how message text marked with ** becomes positioned words, and then pixels. The layout
 * tests pass in a measure of 6 pixels a character, so positions can be worked out by hand and
 * depend on no real font. The drawing test works on a real surface instead, and looks for colours
 * within bands one 14-pixel line high.
 */
#include "engine/platform/system_font.h"

#include "engine/platform/surface_ops.h"

#include <gtest/gtest.h>

namespace qv::engine {
namespace {

// Every character 6 pixels wide.
int fixed_width(std::string_view s) { return static_cast<int>(s.size()) * 6; }

TEST(SystemMessage, EmphasisRunsAcrossSpacesAndLineBreaks) {
  const auto runs = layout_system_msg("Press **SELECT or\nBACK** now", 240, fixed_width);
  // A word's width includes its trailing space, so "SELECT " starts at 6 * 6 = 36 and "or " at 36
  // + 7 * 6 = 78.
  const std::vector<MessageWord> want = {
      {"Press ", 0, 0, false},   {"SELECT ", 36, 0, true}, {"or ", 78, 0, true},
      {"BACK ", 0, 14, true},    {"now ", 30, 14, false},
  };
  EXPECT_EQ(runs, want);
}

TEST(SystemMessage, LongLinesWrapAtTheWidthAndDoubleSpacesGiveEmptyWords) {
  // "abcd " is 30 pixels: three fit in 90, the fourth wraps.
  const auto runs = layout_system_msg("abcd abcd abcd abcd", 90, fixed_width);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[2].x, 60);
  EXPECT_EQ(runs[3].x, 0);
  EXPECT_EQ(runs[3].y, 14);
  const auto spaced = layout_system_msg("a  b\n**x**\ny", 240, fixed_width);
  ASSERT_EQ(spaced.size(), 5u);
  // The second space becomes a word of its own, 6 pixels wide, which pushes "b " from 12 to 18.
  EXPECT_EQ(spaced[1], (MessageWord{" ", 12, 0, false}));
  EXPECT_EQ(spaced[2].x, 18);
  EXPECT_EQ(spaced[3], (MessageWord{"x ", 0, 14, true}));
  EXPECT_EQ(spaced[4], (MessageWord{"y ", 0, 28, false}));
}

// The area must lie inside the surface, as its pixels are read without clipping.
bool has_colour(const Surface& s, Rect area, bool (*test)(Color)) {
  for (int y = area.y; y < area.y + area.h; ++y)
    for (int x = area.x; x < area.x + area.w; ++x)
      if (test(s.get_at(x, y))) return true;
  return false;
}

TEST(SystemMessage, WritesEmphasisGreenAndTheRestWhite) {
  Surface screen = create_surface({240, 160});
  fill(screen, {50, 50, 50, 255});
  write_system_msg(screen, "Crash\nLogs in **/tmp/logs**");
  const auto green = [](Color c) { return c.g > 200 && c.r < 60 && c.b < 60; };
  const auto white = [](Color c) { return c.r > 200 && c.g > 200 && c.b > 200; };
  // The far corner holds no text, so black here shows the grey fill was replaced across the
  // screen.
  EXPECT_EQ(screen.get_at(239, 159), (Color{0, 0, 0, 255}));   // cleared to black
  EXPECT_TRUE(has_colour(screen, {0, 0, 240, 14}, white));      // "Crash"
  EXPECT_FALSE(has_colour(screen, {0, 0, 240, 14}, green));
  EXPECT_TRUE(has_colour(screen, {0, 14, 240, 14}, green));     // the folder
  EXPECT_TRUE(has_colour(screen, {0, 14, 40, 14}, white));      // "Logs"
  EXPECT_FALSE(has_colour(screen, {0, 34, 240, 126}, white));  // below the two lines
}

}  // namespace
}  // namespace qv::engine
