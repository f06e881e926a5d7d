#pragma once
// The minimap keys of a level's tiles and the rules that turn a key into a
// cell of the minimap tile sheet: fixed cells, shapes joined with their
// neighbours (walls, rivers, sand, sea, lava), coasts, doors, bridges and
// cliffs.

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/types.h"

namespace qv {

class CliffManager;

class MinimapKeys {
 public:
  // `keys` row by row: the key of (x, y) at x + y * width.
  MinimapKeys(int width, int height, std::vector<std::string> keys);

  int width() const { return width_; }
  int height() const { return height_; }
  // The tile's key; none off the map.
  std::optional<std::string_view> key_at(Point pos) const;
  // The tiles whose key is a cliff key, column by column.
  std::vector<Point> cliff_positions() const;

  // The sheet cell for the key at `pos`. An unknown key draws cell (0, 0)
  // and prints "Error! Unrecognized Minimap Key <key>" once per key.
  Point handle_key(std::string_view key, Point pos, const CliffManager& cliffs) const;

  // Walking left over "Bridge" tiles ends on land (not off the map, nor on
  // "Sea", "River", "Wall" or "Lava").
  bool bridge_left_right(Point pos) const;
  Point door_type(Point pos) const;
  Point complex_shape(std::string_view key, Point pos) const;
  // The coast's shape number 0..14 from its eight neighbours; with
  // `allow_recurse` a tie is settled by the coast tiles beside it.
  int coast_shape(Point pos, bool allow_recurse, std::string_view coast_key,
                  std::span<const std::string_view> sea_keys) const;
  // The sheet cell of the coast's shape, shifted by `offset`.
  Point coast(Point pos, std::string_view coast_key, std::span<const std::string_view> sea_keys,
              Point offset) const;

 private:
  int width_;
  int height_;
  std::vector<std::string> keys_;
  mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace qv
