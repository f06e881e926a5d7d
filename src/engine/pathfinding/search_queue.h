#pragma once
// The shared parts of the path searches: the neighbour order, the min-heap
// of (key, node) entries that keeps stale entries instead of decreasing
// keys, and the per-search records of which nodes are closed or waiting.

#include <array>
#include <cstddef>
#include <queue>
#include <vector>

#include "engine/pathfinding/node.h"
#include "utilities/grid.h"

namespace qv::search {

// Neighbours are taken in this order: down, right, left, up.
inline constexpr std::array<Point, 4> neighbour_steps{Point{0, 1}, Point{1, 0}, Point{-1, 0}, Point{0, -1}};

struct Entry {
  double key;
  Node* node;
};

// The smaller key first, then the node of lower tile cost. Entries equal in
// both come out in no promised order.
struct EntryAfter {
  bool operator()(const Entry& a, const Entry& b) const {
    if (a.key != b.key) return a.key > b.key;
    return a.node->cost > b.node->cost;
  }
};

using Queue = std::priority_queue<Entry, std::vector<Entry>, EntryAfter>;

// Which nodes of a grid a search has closed, and which wait in its queue
// with their current key.
class Marks {
 public:
  explicit Marks(const Grid<Node>& grid) : height_(grid.height()), marks_(grid.cells().size(), 0) {}
  bool closed(const Node& node) const { return marks_[index(node)] & kClosed; }
  bool waiting(const Node& node) const { return marks_[index(node)] & kWaiting; }
  void close(const Node& node) { marks_[index(node)] = kClosed; }
  void wait(const Node& node) { marks_[index(node)] |= kWaiting; }

 private:
  static constexpr unsigned char kClosed = 1;
  static constexpr unsigned char kWaiting = 2;
  std::size_t index(const Node& node) const {
    return static_cast<std::size_t>(node.x) * static_cast<std::size_t>(height_) + static_cast<std::size_t>(node.y);
  }
  int height_;
  std::vector<unsigned char> marks_;
};

// Resets every node of the grid.
inline void reset_nodes(Grid<Node>& grid) {
  for (Node& node : grid.cells()) node.reset();
}

// The path from `node` back along the parents to the search's start.
inline std::vector<Point> trace_back(const Node* node) {
  std::vector<Point> path;
  for (; node; node = node->parent) path.push_back(node->pos());
  return path;
}

}  // namespace qv::search
