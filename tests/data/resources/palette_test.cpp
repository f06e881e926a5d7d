/*
 * Checks the palettes that recolour sprites, both the built-in ones and those made from lists or
 * stored rows. A palette keeps pairs of grid position and colour in stored order, while get_colors
 * gives the colours sorted by position. Similarity is judged from the share of given colours that
 * the palette contains.
 */
#include "data/resources/palette.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/resources/default_palettes.h"
#include "utilities/json_value.h"

namespace qv {
namespace {

Value palette_json(const char* text) { return value_from_json(nlohmann::ordered_json::parse(text)); }

TEST(DefaultPalettes, TenInFixedOrderWithTheColourKeyFirst) {
  const char* order[] = {"map_sprite_blue",      "map_sprite_red",      "map_sprite_green",
                         "map_sprite_purple",    "map_sprite_wait",     "map_sprite_black",
                         "map_sprite_dark_blue", "map_sprite_dark_red", "map_sprite_dark_green",
                         "map_sprite_dark_wait"};
  // The size is asserted first because the loop below indexes ten entries directly.
  ASSERT_EQ(default_palettes().size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(default_palettes()[i].nid, order[i]);
    EXPECT_EQ(default_palettes()[i].colors[0], (Color3{128, 160, 128}));
  }
  const DefaultPalette* dark_green = find_default_palette("map_sprite_dark_green");
  ASSERT_NE(dark_green, nullptr);
  EXPECT_EQ(dark_green->colors[2], (Color3{64, 156, 80}));
  EXPECT_EQ(find_default_palette("map_sprite_black")->colors[15], (Color3{0, 0, 0}));
  EXPECT_EQ(find_default_palette("map_sprite_dark_wait")->colors[13], (Color3{192, 192, 192}));
}

TEST(Palette, NewPaletteHoldsTheColourKey) {
  const Palette palette("fresh");
  ASSERT_EQ(palette.colors.size(), 1u);
  EXPECT_EQ(palette.colors[0], (Palette::Entry{{0, 0}, {128, 160, 128}}));
}

TEST(Palette, AssignColorsFillsRowsOfEight) {
  std::vector<Color3> ten;
  // The cast is needed because braces do not allow an int variable to narrow to a byte.
  for (int i = 0; i < 10; ++i) ten.push_back({static_cast<std::uint8_t>(i), 0, 0});
  const Palette palette = Palette::from_list("p", ten);
  ASSERT_EQ(palette.colors.size(), 10u);
  // Positions are column then row: index 8 wraps to column 0 of row 1, and index 9 follows at
  // column 1.
  EXPECT_EQ(palette.colors[8].first, (Point{0, 1}));
  EXPECT_EQ(palette.colors[9].first, (Point{1, 1}));
  EXPECT_EQ(palette.get_colors(), ten);
}

TEST(Palette, RestoreKeepsOrderAndGetColorsSortsByRowThenColumn) {
  const Value saved = palette_json(R"(["p", [[[1, 0], [1, 1, 1]], [[0, 1], [2, 2, 2]], [[0, 0], [0, 0, 0]]]])");
  const Palette palette = Palette::restore(saved);
  // The row is compared before the column, so (1, 0) comes ahead of (0, 1) although both were
  // stored before (0, 0).
  EXPECT_EQ(palette.get_colors(), (std::vector<Color3>{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}));
  // Sorting must not touch the stored order, or the saved row would differ.
  EXPECT_EQ(palette.save(), saved);
  EXPECT_EQ(*palette.get({0, 1}), (Color3{2, 2, 2}));
  EXPECT_EQ(palette.get({5, 5}), nullptr);
}

TEST(Palette, IsSimilarNeedsMoreThanThreeQuarters) {
  const Palette palette = Palette::from_list("p", std::vector<Color3>{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
  const std::vector<Color3> three_of_four = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {9, 9, 9}};
  const std::vector<Color3> four_of_four = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {1, 1, 1}};
  // Three matches out of four is exactly 0.75, which is not enough.
  EXPECT_FALSE(palette.is_similar(three_of_four));
  // The repeated colour counts each time it appears, giving four out of four from a palette of
  // three.
  EXPECT_TRUE(palette.is_similar(four_of_four));
  EXPECT_FALSE(palette.is_similar(std::vector<Color3>{}));  // no division by zero
}

}  // namespace
}  // namespace qv
