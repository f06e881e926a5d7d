#pragma once
// Node: one tile of a movement group's grid, as the path searches see it.
// The board makes the nodes once; every search over that movement group
// works on the same node objects and resets them when it is made, so a
// search must run to its end before another on the same group starts.

#include <string>

#include "utilities/types.h"

namespace qv {

struct Node {
  // The entry cost from which a tile is a wall for the movement group.
  static constexpr int wall_cost = 99;

  Node() = default;
  Node(int x_, int y_, int cost_) : x(x_), y(y_), reachable(cost_ < wall_cost), cost(cost_) {}

  Point pos() const { return Point{x, y}; }
  // No parent, and g, h, f, true_f 0.
  void reset() {
    parent = nullptr;
    g = 0;
    h = 0.0;
    f = 0.0;
    true_f = 0;
  }
  // "Node(x, y): cost=c, g=g, h=h, f=f, True|False".
  std::string str() const;

  int x = 0;
  int y = 0;
  bool reachable = true;
  int cost = 1;
  Node* parent = nullptr;
  int g = 0;
  double h = 0.0;
  double f = 0.0;
  int true_f = 0;
};

}  // namespace qv
