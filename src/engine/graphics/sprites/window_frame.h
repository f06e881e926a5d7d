#pragma once
// Window frames: the background of every window, menu, help box and name
// plate, built at any size from a small engine image cut into 8x8 pieces
// (corners, edges and fill, the edges and fill varied at random when the
// image offers several), and the highlight bar of a selected row.

#include <array>
#include <string_view>

#include "engine/platform/surface.h"

namespace qv {

inline constexpr int SLICE_9_WIDTH = 8;
inline constexpr int SLICE_9_HEIGHT = 8;
// Bases sliced although their names lack "_bg".
inline constexpr std::array<std::string_view, 1> HARDCODED_BG_SURFS = {"name_tag"};

// Whether `base` names a sliced frame: it holds "_bg", is one of
// HARDCODED_BG_SURFS, or is empty.
bool is_sliced_base(std::string_view base);

// A new transparent surface holding the frame. The base image is
// SPRITES.get(base, "menu_bg_base"). A sliced frame is width and height
// cut down to multiples of 8; any other picture is pasted at (0, 0) on a
// surface of exactly width x height.
//
// A sliced base whose sides are not multiples of 8 is cut down to them
// with a warning; a piece kind it does not have (a base under 24 pixels)
// stays transparent.
Surface create_base_surf(int width, int height, std::string_view base = "menu_bg_base");

// A transparent bar `width` wide and as high as "equipment_highlight": its
// two left columns, its column 3 repeated over x = 2 .. width - 3, its two
// right columns. Throws std::invalid_argument for a width below 5.
Surface create_highlight_surf(int width);

}  // namespace qv
