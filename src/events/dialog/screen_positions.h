#pragma once
// The named places of event portraits on the 240 by 160 screen, and the
// bands on which a speaker's text box is centred.

#include <string>
#include <utility>
#include <variant>

#include "utilities/types.h"

namespace qv {

// A position given to a portrait command: a whole number or a name.
using ScreenCoordinate = std::variant<int, std::string>;

// (top-left point, mirrored) for one value or an (x, y) pair. A single
// number or horizontal name stands on the bottom row; any other single
// name is a vertical one at x 0; names not known count as 0. Portraits
// at x 24 or less face right, so they are drawn mirrored.
std::pair<Point, bool> parse_screen_position(const ScreenCoordinate& position);
std::pair<Point, bool> parse_screen_position(const ScreenCoordinate& x, const ScreenCoordinate& y);

// The x on which a speaker's box is centred, for the x of the face centre.
int get_desired_center(int x);

}  // namespace qv
