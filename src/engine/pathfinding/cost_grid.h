#pragma once
// CostGrid: what one movement group pays to enter each tile, two bytes a
// tile in the Node grid's column order (the tile (x, y) at x * height + y).
// The board keeps one beside each movement group's Node grid and writes
// both together, so the movement flood reads costs from a small array
// instead of from 56-byte nodes: a 256x256 map's costs fit in 128 KiB.
//
// A cost of Node::wall_cost or more is kept as Node::wall_cost (a wall; no
// search reads a wall's cost), a cost below the two-byte range as its
// lowest value.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/pathfinding/node.h"
#include "utilities/types.h"

namespace qv {

class CostGrid {
 public:
  CostGrid() = default;
  // Every tile of the map costs `cost`.
  CostGrid(int width, int height, int cost)
      : width_(width), height_(height), costs_(static_cast<std::size_t>(width) * height, stored(cost)) {}

  int width() const { return width_; }
  int height() const { return height_; }
  std::size_t index(Point pos) const {
    return static_cast<std::size_t>(pos.x) * static_cast<std::size_t>(height_) + static_cast<std::size_t>(pos.y);
  }

  // The tile must lie on the map.
  void set(Point pos, int cost) { costs_[index(pos)] = stored(cost); }
  int cost(Point pos) const { return costs_[index(pos)]; }
  int cost_at(std::size_t index) const { return costs_[index]; }
  bool wall_at(std::size_t index) const { return costs_[index] >= Node::wall_cost; }

 private:
  static std::int16_t stored(int cost) {
    return static_cast<std::int16_t>(std::clamp<int>(cost, std::numeric_limits<std::int16_t>::min(), Node::wall_cost));
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<std::int16_t> costs_;
};

}  // namespace qv
