#pragma once
// Cliffs on the minimap: the level's cliff tiles are joined into chains
// (trees of tiles touching straight or diagonally), and each chain is walked
// from one end to give every tile the direction the cliff runs there, so
// the minimap draws a cliff as one line.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "utilities/types.h"

namespace qv {

// One cliff tile of a chain.
class Link {
 public:
  explicit Link(Point position) : position(position) {}
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // "(x, y) orientation".
  std::string str() const;

  Point position;
  // The links chained to this one, both ways (owned by the manager).
  std::vector<Link*> adjacent_links;
  // Index of its chain in CliffManager::chains.
  int chain = -1;
  // 1 horizontal, 2 vertical, 3 diagonal down-right, 4 diagonal up-right.
  std::optional<int> orientation;
};

class CliffManager {
 public:
  CliffManager(const std::vector<Point>& cliff_positions, int width, int height);
  CliffManager(const CliffManager&) = delete;
  CliffManager& operator=(const CliffManager&) = delete;

  // The minimap sheet tile for the cliff at `pos`: (9, 6) vertical, (11, 6)
  // down-right, (10, 6) up-right, (8, 6) horizontal or no cliff.
  Point get_orientation(Point pos) const;

  std::set<Link*> unexplored;
  std::vector<std::set<Link*>> chains;
  int width = 0;
  int height = 0;
  // One value per tile at x + y * width; 0 where there is no cliff.
  std::vector<int> orientation_grid;

 private:
  void gen_chains();
  std::vector<Link*> get_adjacent(const Link& link);
  void place_chain(const std::set<Link*>& chain);
  void walk(Link& previous, Link& current);
  Link* unexplored_at(Point pos) const;

  // Keyed by position, so chains start and grow in the same order every run.
  std::map<Point, std::unique_ptr<Link>> links_;
};

}  // namespace qv
