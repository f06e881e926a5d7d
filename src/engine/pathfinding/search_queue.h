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

// The node's tile cost rides in the entry, so ordering reads no node.
template <typename Key>
struct Entry {
  Key key;
  int cost;
  Node* node;
};

// The smaller key first, then the node of lower tile cost. Entries equal in
// both come out in no promised order.
struct EntryAfter {
  template <typename Key>
  bool operator()(const Entry<Key>& a, const Entry<Key>& b) const {
    if (a.key != b.key) return a.key > b.key;
    return a.cost > b.cost;
  }
};

// A min-heap whose storage is reserved for one entry per node up front.
template <typename Key>
class Queue : public std::priority_queue<Entry<Key>, std::vector<Entry<Key>>, EntryAfter> {
 public:
  explicit Queue(std::size_t nodes) { this->c.reserve(nodes); }
  void push(Key key, Node& node) {
    std::priority_queue<Entry<Key>, std::vector<Entry<Key>>, EntryAfter>::push({key, node.cost, &node});
  }
};

// The node of a tile the caller knows lies inside the grid.
inline Node& node_at(Grid<Node>& grid, Point pos) {
  return grid.cells()[static_cast<std::size_t>(pos.x) * static_cast<std::size_t>(grid.height()) +
                      static_cast<std::size_t>(pos.y)];
}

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
