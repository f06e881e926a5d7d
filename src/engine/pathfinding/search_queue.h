#pragma once
// The shared parts of the path searches: the neighbour order, the min-heap
// of (key, node) entries that keeps stale entries instead of decreasing
// keys, the per-search records of which nodes are closed or waiting, and
// the workspace that keeps the storage of both between searches. The flood
// keeps its own records by tile index (a tile's mark and cheapest cost side
// by side), so it reads no node at all.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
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

// The flood's entry: its key and the tile's index in the grid's cells in
// one word that orders by key, then by index. Equal keys leave column by
// column, so the flood's front is walked in memory order.
struct TileEntry {
  TileEntry(int key, std::size_t index)
      : order(std::uint64_t{static_cast<std::uint32_t>(key) ^ 0x80000000u} << 32 | static_cast<std::uint32_t>(index)) {}
  int key() const { return static_cast<int>(static_cast<std::uint32_t>(order >> 32) ^ 0x80000000u); }
  std::size_t index() const { return static_cast<std::uint32_t>(order); }

  std::uint64_t order;
};

// The flood's record of one tile: its mark (search number and state) and
// the cheapest cost found so far, read together.
struct TileSlot {
  std::uint32_t stamp;
  int g;
};

// The smaller key first, then the node of lower tile cost. Entries equal in
// both come out in no promised order. (The flood's entries: by key, then by
// tile index.)
struct EntryAfter {
  template <typename E>
  bool operator()(const E& a, const E& b) const {
    if (a.key != b.key) return a.key > b.key;
    return a.cost > b.cost;
  }
  bool operator()(const TileEntry& a, const TileEntry& b) const { return a.order > b.order; }
};

// The storage searches reuse: the queue's entries, the node marks and the
// reached tiles. Marks carry the number of the search that set them, so a
// new search forgets the old ones without touching them. It grows to the
// largest grid searched and keeps that size; one workspace serves one
// search at a time.
class Workspace {
 public:
  explicit Workspace(std::size_t nodes = 0) { reserve(nodes); }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // Room for searches over grids of that many nodes.
  void reserve(std::size_t nodes);

  // The tiles the last flood reached (kept here so their storage is reused).
  std::vector<Point> reached;
  // The flood's queue entries.
  std::vector<TileEntry> tile_entries;

 private:
  template <typename Key>
  friend class Queue;
  friend class Marks;
  friend class TileMarks;
  template <typename Key>
  std::vector<Entry<Key>>& entries();
  // The stamp of a new search over a grid of that many nodes.
  std::uint32_t begin_search(std::size_t nodes);

  std::vector<std::uint32_t> stamps_;
  std::uint32_t search_ = 0;
  std::vector<Entry<int>> int_entries_;
  std::vector<Entry<double>> double_entries_;
  // The flood's tile records, grown by its first search on a grid.
  std::vector<TileSlot> slots_;
};

template <>
inline std::vector<Entry<int>>& Workspace::entries<int>() { return int_entries_; }
template <>
inline std::vector<Entry<double>>& Workspace::entries<double>() { return double_entries_; }

inline void Workspace::reserve(std::size_t nodes) {
  if (stamps_.size() < nodes) stamps_.resize(nodes, 0);
  reached.reserve(nodes);
}

inline std::uint32_t Workspace::begin_search(std::size_t nodes) {
  reserve(nodes);
  // Stamps keep the search number above two mark bits; once the number
  // would overflow, every stamp is cleared and counting starts again.
  if (++search_ >= (1u << 30)) {
    std::fill(stamps_.begin(), stamps_.end(), 0);
    for (TileSlot& slot : slots_) slot.stamp = 0;
    search_ = 1;
  }
  return search_ << 2;
}

// A min-heap over entry storage kept elsewhere, emptied when made (the same
// heap operations as std::priority_queue, so equal keys leave in the same
// order).
template <typename E>
class Heap {
 public:
  // Room for one entry per node of the grid, kept from the last search.
  Heap(std::vector<E>& entries, std::size_t nodes) : entries_(entries) {
    entries_.clear();
    entries_.reserve(nodes);
  }
  bool empty() const { return entries_.empty(); }
  const E& top() const { return entries_.front(); }
  void pop() {
    std::pop_heap(entries_.begin(), entries_.end(), EntryAfter{});
    entries_.pop_back();
  }
  void push(const E& entry) {
    entries_.push_back(entry);
    std::push_heap(entries_.begin(), entries_.end(), EntryAfter{});
  }

 private:
  std::vector<E>& entries_;
};

// The node searches' heap over the workspace's entries.
template <typename Key>
class Queue : public Heap<Entry<Key>> {
 public:
  Queue(Workspace& workspace, std::size_t nodes) : Heap<Entry<Key>>(workspace.entries<Key>(), nodes) {}
  void push(Key key, Node& node) { Heap<Entry<Key>>::push({key, node.cost, &node}); }
};

// The node of a tile the caller knows lies inside the grid.
inline Node& node_at(Grid<Node>& grid, Point pos) {
  return grid.cells()[static_cast<std::size_t>(pos.x) * static_cast<std::size_t>(grid.height()) +
                      static_cast<std::size_t>(pos.y)];
}

// Which nodes of a grid one search has closed, and which wait in its queue
// with their current key. Making it starts the search: no node is marked.
class Marks {
 public:
  Marks(Workspace& workspace, const Grid<Node>& grid)
      : height_(grid.height()), stamp_(workspace.begin_search(grid.cells().size())), stamps_(workspace.stamps_) {}
  // A node is waiting or closed, never both: it is closed once, when it
  // leaves the queue, and never waits again.
  bool closed(const Node& node) const { return closed_at(index(node)); }
  bool waiting(const Node& node) const { return waiting_at(index(node)); }
  void close(const Node& node) { close_at(index(node)); }
  void wait(const Node& node) { wait_at(index(node)); }
  // The same by the node's place in the grid's cells (column by column).
  bool closed_at(std::size_t index) const { return stamps_[index] == (stamp_ | kClosed); }
  bool waiting_at(std::size_t index) const { return stamps_[index] == (stamp_ | kWaiting); }
  void close_at(std::size_t index) { stamps_[index] = stamp_ | kClosed; }
  void wait_at(std::size_t index) { stamps_[index] = stamp_ | kWaiting; }

 private:
  static constexpr std::uint32_t kClosed = 1;
  static constexpr std::uint32_t kWaiting = 2;
  std::size_t index(const Node& node) const {
    return static_cast<std::size_t>(node.x) * static_cast<std::size_t>(height_) + static_cast<std::size_t>(node.y);
  }
  int height_;
  std::uint32_t stamp_;
  std::vector<std::uint32_t>& stamps_;
};

// The flood's records by tile index: which tiles it has closed, which wait
// in its queue and at what cost. Making it starts the search.
class TileMarks {
 public:
  TileMarks(Workspace& workspace, std::size_t tiles) {
    const std::uint32_t stamp = workspace.begin_search(0);
    if (workspace.slots_.size() < tiles) workspace.slots_.resize(tiles, TileSlot{0, 0});
    slots_ = workspace.slots_.data();
    closed_ = stamp | kClosed;
    waiting_ = stamp | kWaiting;
  }
  bool closed(std::size_t index) const { return slots_[index].stamp == closed_; }
  void close(std::size_t index) { slots_[index].stamp = closed_; }
  // The tile's record, and whether it is waiting with a cost of at most g.
  TileSlot& slot(std::size_t index) { return slots_[index]; }
  bool waiting_within(const TileSlot& slot, int g) const { return slot.stamp == waiting_ && slot.g <= g; }
  void wait(TileSlot& slot, int g) { slot = {waiting_, g}; }

 private:
  static constexpr std::uint32_t kClosed = 1;
  static constexpr std::uint32_t kWaiting = 2;
  TileSlot* slots_;
  std::uint32_t closed_;
  std::uint32_t waiting_;
};

// Resets every node of the grid.
inline void reset_nodes(Grid<Node>& grid) {
  for (Node& node : grid.cells()) node.reset();
}

// The workspace a search uses: the caller's, else one of its own.
class WorkspaceRef {
 public:
  WorkspaceRef() : own_(std::make_unique<Workspace>()), workspace_(own_.get()) {}
  explicit WorkspaceRef(Workspace& workspace) : workspace_(&workspace) {}
  Workspace& operator*() const { return *workspace_; }

 private:
  std::unique_ptr<Workspace> own_;
  Workspace* workspace_;
};

// The path from `node` back along the parents to the search's start.
inline std::vector<Point> trace_back(const Node* node) {
  std::vector<Point> path;
  for (; node; node = node->parent) path.push_back(node->pos());
  return path;
}

}  // namespace qv::search
