#pragma once
// The board of the shown map: who stands where, what each team sees, and
// the map's bounds.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

#include <set>

#include "utilities/types.h"

namespace qv {

class MapBoard {
 public:
  virtual ~MapBoard() = default;
  // Replaces the bounds (min x, min y, max x, max y) of the board.
  virtual void set_bounds(int min_x, int min_y, int max_x, int max_y) = 0;
  // Marks the tiles as visited before (fog of war kept across a load).
  virtual void set_previously_visited_tiles(const std::set<Point>& tiles) = 0;
};

class NoBoard final : public MapBoard {
 public:
  void set_bounds(int, int, int, int) override {}
  void set_previously_visited_tiles(const std::set<Point>&) override {}
};

}  // namespace qv
