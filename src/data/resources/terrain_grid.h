#pragma once
// TerrainGrid: the terrain of each filled cell of a tilemap layer. The
// cells are one flat rectangle of small numbers, each an index into the
// layer's list of distinct terrain nids (0: no terrain), so reading a
// cell's terrain costs a bounds check and a load, and the nids are
// compared as text only when a cell is set. The rectangle grows to hold
// any position that is set.
//
// It reads like an ordered map from position to nid: iteration visits the
// filled cells by x, then y, and gives (position, nid) pairs.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utilities/types.h"

namespace qv {

class TerrainGrid {
 public:
  using Index = std::uint16_t;
  static constexpr Index kNoTerrain = 0;

  // What grid[pos] gives: assigning a nid fills the cell.
  class CellRef {
   public:
    CellRef& operator=(std::string_view nid) {
      grid_.set(pos_, nid);
      return *this;
    }

   private:
    friend class TerrainGrid;
    CellRef(TerrainGrid& grid, Point pos) : grid_(grid), pos_(pos) {}
    TerrainGrid& grid_;
    Point pos_;
  };

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::pair<Point, const std::string&>;
    using difference_type = std::ptrdiff_t;

    value_type operator*() const { return {grid_->point_of(cell_), grid_->nid_of(grid_->cells_[cell_])}; }
    const_iterator& operator++() {
      cell_ = grid_->next_filled(cell_ + 1);
      return *this;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.cell_ == b.cell_; }

   private:
    friend class TerrainGrid;
    const_iterator(const TerrainGrid* grid, std::size_t cell) : grid_(grid), cell_(cell) {}
    const TerrainGrid* grid_;
    std::size_t cell_;  // position in column order: x * height + y
  };

  CellRef operator[](Point pos) { return CellRef(*this, pos); }
  void set(Point pos, std::string_view nid);
  // Adds the cell unless it is filled already (as a map's emplace does).
  void emplace(Point pos, std::string_view nid);
  // The nid at a position, or null.
  const std::string* get(Point pos) const {
    const Index index = index_at(pos);
    return index == kNoTerrain ? nullptr : &names_[index - 1];
  }
  // The nid at a position; an empty cell throws std::out_of_range.
  const std::string& at(Point pos) const;
  std::size_t erase(Point pos);
  void clear();

  std::size_t size() const { return filled_; }
  bool empty() const { return filled_ == 0; }
  const_iterator begin() const { return const_iterator(this, next_filled(0)); }
  const_iterator end() const { return const_iterator(this, cells_.size()); }

  // The cell's index into names() plus one, or kNoTerrain.
  Index index_at(Point pos) const {
    const int x = pos.x - origin_.x, y = pos.y - origin_.y;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kNoTerrain;
    return cells_[static_cast<std::size_t>(x) * static_cast<std::size_t>(height_) + static_cast<std::size_t>(y)];
  }
  // The distinct nids the cells name, in the order they were first set.
  const std::vector<std::string>& names() const { return names_; }

 private:
  Index intern(std::string_view nid);
  void cover(Point pos);
  std::size_t next_filled(std::size_t cell) const;
  Point point_of(std::size_t cell) const {
    return {origin_.x + static_cast<int>(cell / static_cast<std::size_t>(height_)),
            origin_.y + static_cast<int>(cell % static_cast<std::size_t>(height_))};
  }
  const std::string& nid_of(Index index) const { return names_[index - 1]; }

  // Column after column (x, then y), matching the visiting order.
  std::vector<Index> cells_;
  Point origin_{0, 0};
  int width_ = 0;
  int height_ = 0;
  std::size_t filled_ = 0;
  std::vector<std::string> names_;
};

}  // namespace qv
