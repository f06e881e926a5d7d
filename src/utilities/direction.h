#pragma once
// Direction: the compass directions of the map, a text enumeration whose
// members compare equal to their texts (Direction::NORTH == "north"). North
// is up on screen, toward smaller y. The second names (UP, RIGHT, ...) are
// the same members under another name, not members of their own.

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "utilities/text_enum.h"
#include "utilities/types.h"

namespace qv {

enum class Direction {
  CENTER,
  NORTH,
  EAST,
  SOUTH,
  WEST,
  NORTHEAST,
  SOUTHEAST,
  SOUTHWEST,
  NORTHWEST,
  UP = NORTH,
  RIGHT = EAST,
  DOWN = SOUTH,
  LEFT = WEST,
  UP_RIGHT = NORTHEAST,
  DOWN_RIGHT = SOUTHEAST,
  DOWN_LEFT = SOUTHWEST,
  UP_LEFT = NORTHWEST,
};

template <>
struct TextEnumTraits<Direction> {
  static constexpr std::string_view type_name = "Direction";
  static constexpr TextEnumEntry<Direction> entries[] = {
      QV_ENUM_ENTRY(Direction, CENTER, "center"),
      QV_ENUM_ENTRY(Direction, NORTH, "north"),
      QV_ENUM_ENTRY(Direction, EAST, "east"),
      QV_ENUM_ENTRY(Direction, SOUTH, "south"),
      QV_ENUM_ENTRY(Direction, WEST, "west"),
      QV_ENUM_ENTRY(Direction, NORTHEAST, "northeast"),
      QV_ENUM_ENTRY(Direction, SOUTHEAST, "southeast"),
      QV_ENUM_ENTRY(Direction, SOUTHWEST, "southwest"),
      QV_ENUM_ENTRY(Direction, NORTHWEST, "northwest"),
  };
  static constexpr TextEnumEntry<Direction> aliases[] = {
      QV_ENUM_ENTRY(Direction, UP, "north"),
      QV_ENUM_ENTRY(Direction, RIGHT, "east"),
      QV_ENUM_ENTRY(Direction, DOWN, "south"),
      QV_ENUM_ENTRY(Direction, LEFT, "west"),
      QV_ENUM_ENTRY(Direction, UP_RIGHT, "northeast"),
      QV_ENUM_ENTRY(Direction, DOWN_RIGHT, "southeast"),
      QV_ENUM_ENTRY(Direction, DOWN_LEFT, "southwest"),
      QV_ENUM_ENTRY(Direction, UP_LEFT, "northwest"),
  };
};

// The operations of Direction; none changes anything.
namespace direction {

// The direction of a vector with y growing downwards, by the signs of x and y.
Direction parse_map_direction(int x, int y);
// +1 for the upward directions, -1 for the downward ones, 0 otherwise (up
// is positive, the reverse of map y).
int which_vertical_dir(Direction d);
// -1 for the leftward directions, +1 for the rightward ones, 0 otherwise.
int which_horizontal_dir(Direction d);
// The position one tile away in a cardinal direction; any other direction
// gives pos unchanged.
Pos next(Direction d, Pos pos);
// The reverse direction; nothing for CENTER.
std::optional<Direction> opposite(Direction d);
// The direction from old_pos to new_pos at any distance.
Direction determine(Pos old_pos, Pos new_pos);

using SortingKey = std::function<double(Pos)>;
// A key of a position that, sorted ascending, puts first the positions
// nearest that side of an area of width x height. A value that is not a
// Direction throws ValueError "%s is not a valid Direction".
SortingKey sorting_key(Direction d, int width, int height);
SortingKey sorting_key(std::string_view direction_text, int width, int height);

}  // namespace direction

// The four neighbours: up, right, down, left. Map bounds are not tested.
std::array<Pos, 4> get_cardinal_positions(Pos pos);
// The four diagonal neighbours: up-right, down-right, down-left, up-left.
std::array<Pos, 4> get_diagonal_positions(Pos pos);

}  // namespace qv
