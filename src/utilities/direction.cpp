/*
 * Turns positions and offsets into compass directions and back, and builds sort keys that rank
 * positions by closeness to a side of an area. Map y grows downwards, so a negative y offset means
 * up throughout. Directions are found from the signs of the offsets alone, so distance never
 * matters. The functions keep no state; a sort key carries its own copy of the area's half sizes.
 */
#include "utilities/direction.h"

#include <fmt/format.h>

#include <cmath>

#include "utilities/errors.h"

namespace qv {
namespace direction {

namespace {
// Each comparison counts as 0 or 1, so the result is exactly -1, 0 or 1; the table lookup below
// relies on that range.
int sign(int v) { return (v > 0) - (v < 0); }
}  // namespace

Direction parse_map_direction(int x, int y) {
  static constexpr Direction table[3][3] = {
      // y < 0               y == 0           y > 0
      {Direction::UP_LEFT, Direction::LEFT, Direction::DOWN_LEFT},     // x < 0
      {Direction::UP, Direction::CENTER, Direction::DOWN},             // x == 0
      {Direction::UP_RIGHT, Direction::RIGHT, Direction::DOWN_RIGHT},  // x > 0
  };
  // Adding 1 shifts the signs to indexes 0..2, with x choosing the row: (-3, 0) reads table[0][1],
  // which is LEFT.
  return table[sign(x) + 1][sign(y) + 1];
}

int which_vertical_dir(Direction d) {
  // UP and NORTH are one value, so these cases also match directions given by their compass names.
  switch (d) {
    case Direction::UP:
    case Direction::UP_LEFT:
    case Direction::UP_RIGHT:
      return 1;
    case Direction::DOWN:
    case Direction::DOWN_LEFT:
    case Direction::DOWN_RIGHT:
      return -1;
    default:
      return 0;
  }
}

int which_horizontal_dir(Direction d) {
  switch (d) {
    case Direction::LEFT:
    case Direction::UP_LEFT:
    case Direction::DOWN_LEFT:
      return -1;
    case Direction::RIGHT:
    case Direction::UP_RIGHT:
    case Direction::DOWN_RIGHT:
      return 1;
    default:
      return 0;
  }
}

Pos next(Direction d, Pos pos) {
  switch (d) {
    case Direction::NORTH: return {pos.x, pos.y - 1};
    case Direction::SOUTH: return {pos.x, pos.y + 1};
    case Direction::EAST: return {pos.x + 1, pos.y};
    case Direction::WEST: return {pos.x - 1, pos.y};
    default: return pos;
  }
}

std::optional<Direction> opposite(Direction d) {
  switch (d) {
    case Direction::NORTH: return Direction::SOUTH;
    case Direction::SOUTH: return Direction::NORTH;
    case Direction::EAST: return Direction::WEST;
    case Direction::WEST: return Direction::EAST;
    case Direction::NORTHEAST: return Direction::SOUTHWEST;
    case Direction::SOUTHWEST: return Direction::NORTHEAST;
    case Direction::SOUTHEAST: return Direction::NORTHWEST;
    case Direction::NORTHWEST: return Direction::SOUTHEAST;
    default: return std::nullopt;
  }
}

Direction determine(Pos old_pos, Pos new_pos) {
  // Only the sign of the y difference is kept, so any slant counts as a diagonal: from (0, 0) to
  // (5, 1) is SOUTHEAST, and equal positions give CENTER.
  const int dy = sign(new_pos.y - old_pos.y);
  if (new_pos.x > old_pos.x)
    return dy > 0 ? Direction::SOUTHEAST : dy < 0 ? Direction::NORTHEAST : Direction::EAST;
  if (new_pos.x < old_pos.x)
    return dy > 0 ? Direction::SOUTHWEST : dy < 0 ? Direction::NORTHWEST : Direction::WEST;
  return dy > 0 ? Direction::SOUTH : dy < 0 ? Direction::NORTH : Direction::CENTER;
}

SortingKey sorting_key(Direction d, int width, int height) {
  // Dividing by 2.0 keeps the half of an odd size: width 5 gives 2.5, where integer division would
  // give 2.
  const double half_w = width / 2.0;
  const double half_h = height / 2.0;
  switch (d) {
    case Direction::CENTER:
      return [=](Pos p) { return std::abs(p.x - half_w) + std::abs(p.y - half_h); };
    case Direction::NORTH:
      // Distance from the middle column counts as much as depth: with width 10, (5, 3) and (2, 0)
      // both score 3. The halves are captured by value because the key outlives this call.
      return [=](Pos p) { return std::abs(p.x - half_w) + p.y; };
    case Direction::SOUTH:
      return [=](Pos p) { return std::abs(p.x - half_w) - p.y; };
    case Direction::EAST:
      return [=](Pos p) { return -p.x + std::abs(p.y - half_h); };
    case Direction::WEST:
      return [=](Pos p) { return p.x + std::abs(p.y - half_h); };
    case Direction::SOUTHWEST:
      return [](Pos p) { return static_cast<double>(p.x - p.y); };
    case Direction::NORTHEAST:
      return [](Pos p) { return static_cast<double>(-p.x + p.y); };
    case Direction::NORTHWEST:
      return [](Pos p) { return static_cast<double>(p.x + p.y); };
    case Direction::SOUTHEAST:
      return [](Pos p) { return static_cast<double>(-p.x - p.y); };
  }
  // Reached only by a value outside the enumeration, since each member returns above.
  throw ValueError(fmt::format("{} is not a valid Direction", static_cast<int>(d)));
}

SortingKey sorting_key(std::string_view direction_text, int width, int height) {
  const auto d = from_text<Direction>(direction_text);
  // Text that matches no direction throws here, before any key is built.
  if (!d) throw ValueError(fmt::format("{} is not a valid Direction", direction_text));
  return sorting_key(*d, width, height);
}

}  // namespace direction

std::array<Pos, 4> get_cardinal_positions(Pos pos) {
  return {Pos{pos.x, pos.y - 1}, Pos{pos.x + 1, pos.y}, Pos{pos.x, pos.y + 1}, Pos{pos.x - 1, pos.y}};
}

std::array<Pos, 4> get_diagonal_positions(Pos pos) {
  return {Pos{pos.x + 1, pos.y - 1}, Pos{pos.x + 1, pos.y + 1}, Pos{pos.x - 1, pos.y + 1},
          Pos{pos.x - 1, pos.y - 1}};
}

}  // namespace qv
