#pragma once
// Grid: a fixed-size grid of cells kept in one vector in column order, the
// cell of (x, y) at index x * height + y. Every per-tile grid of the board
// and the movement system is one. BoundedGrid adds an inclusive rectangle
// of valid tiles and a test against it.
//
// Out-of-range access: get and insert check the position against the
// grid's size and against the cells filled so far, and throw
// std::out_of_range naming the position and the grid; they never touch
// memory outside the cells. They do not test BoundedGrid's bounds: callers
// test a position with check_bounds (or the board's bounds) first.
//
// A grid made by apply_bounds shares its cells with the grid it came from,
// so a change through either shows in both. Copying a grid copies its cells;
// only apply_bounds shares.

#include <fmt/format.h>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "utilities/types.h"

namespace qv {

template <typename T>
class BoundedGrid;

template <typename T>
class Grid {
 public:
  using Cells = std::vector<T>;

  // A 0 x 0 grid, to be assigned a sized one.
  Grid() : Grid(0, 0) {}
  // An empty grid of that size, filled by append in column order.
  Grid(int width, int height);
  // A full grid of that size with every cell a copy of `initial`.
  Grid(int width, int height, const T& initial);

  Grid(const Grid& other);
  Grid& operator=(const Grid& other);
  // A moved-from grid holds no cells: get, insert and append on it throw
  // until it is assigned again.
  Grid(Grid&&) noexcept = default;
  Grid& operator=(Grid&&) noexcept = default;

  int width() const { return width_; }
  int height() const { return height_; }

  // The cell at pos; throws std::out_of_range outside the grid or beyond
  // the cells filled so far.
  // The index is computed first: it is what refuses a moved-from grid.
  typename Cells::const_reference get(Pos pos) const {
    const std::size_t index = checked_index(pos);
    return (*cells_)[index];
  }
  typename Cells::reference get(Pos pos) {
    const std::size_t index = checked_index(pos);
    return (*cells_)[index];
  }
  // Replaces the cell at pos; same failure as get.
  void insert(Pos pos, T obj) {
    const std::size_t index = checked_index(pos);
    (*cells_)[index] = std::move(obj);
  }
  // Adds the next cell in column order (x outer, y inner); throws
  // std::out_of_range when the grid is already full.
  void append(T obj);

  // Whether pos lies inside the grid's size (0 <= x < width, 0 <= y < height).
  bool in_size(Pos pos) const { return pos.x >= 0 && pos.x < width_ && pos.y >= 0 && pos.y < height_; }

  // The cell vector itself, not a copy.
  Cells& cells() { return *cells_; }
  const Cells& cells() const { return *cells_; }

  // A bounded grid of the same size over this grid's cells.
  BoundedGrid<T> apply_bounds(Bounds bounds);

  // "Grid: " followed by width, "x" and height.
  std::string str() const { return fmt::format("Grid: {}x{}", width_, height_); }

 protected:
  Grid(int width, int height, std::shared_ptr<Cells> cells)
      : width_(width), height_(height), cells_(std::move(cells)) {}

 private:
  std::size_t checked_index(Pos pos) const;

  int width_;
  int height_;
  std::shared_ptr<Cells> cells_;
};

template <typename T>
class BoundedGrid : public Grid<T> {
 public:
  BoundedGrid() = default;
  // An empty grid of that size with those bounds.
  BoundedGrid(int width, int height, Bounds bounds) : Grid<T>(width, height), bounds_(bounds) {}

  const Bounds& bounds() const { return bounds_; }
  // True when left <= x <= right and top <= y <= bottom.
  bool check_bounds(Pos pos) const { return bounds_.contains(pos); }

 private:
  friend class Grid<T>;
  BoundedGrid(int width, int height, std::shared_ptr<typename Grid<T>::Cells> cells, Bounds bounds)
      : Grid<T>(width, height, std::move(cells)), bounds_(bounds) {}

  Bounds bounds_;
};

// ---------------------------------------------------------------------------

template <typename T>
Grid<T>::Grid(int width, int height)
    : width_(width), height_(height), cells_(std::make_shared<Cells>()) {
  if (width < 0 || height < 0)
    throw std::invalid_argument(fmt::format("Grid size {}x{} is negative", width, height));
  cells_->reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

template <typename T>
Grid<T>::Grid(int width, int height, const T& initial) : Grid(width, height) {
  cells_->assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), initial);
}

template <typename T>
Grid<T>::Grid(const Grid& other)
    : width_(other.width_), height_(other.height_), cells_(std::make_shared<Cells>(other.cells_ ? *other.cells_ : Cells{})) {}

template <typename T>
Grid<T>& Grid<T>::operator=(const Grid& other) {
  if (this != &other) {
    width_ = other.width_;
    height_ = other.height_;
    cells_ = std::make_shared<Cells>(other.cells_ ? *other.cells_ : Cells{});
  }
  return *this;
}

template <typename T>
void Grid<T>::append(T obj) {
  if (!cells_) throw std::out_of_range("Grid was moved from");
  if (cells_->size() >= static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_))
    throw std::out_of_range(fmt::format("{} is already full", str()));
  cells_->push_back(std::move(obj));
}

template <typename T>
std::size_t Grid<T>::checked_index(Pos pos) const {
  if (!cells_) throw std::out_of_range("Grid was moved from");
  if (!in_size(pos))
    throw std::out_of_range(fmt::format("Position ({}, {}) is outside {}", pos.x, pos.y, str()));
  const std::size_t index =
      static_cast<std::size_t>(pos.x) * static_cast<std::size_t>(height_) + static_cast<std::size_t>(pos.y);
  if (index >= cells_->size())
    throw std::out_of_range(
        fmt::format("Position ({}, {}) of {} is not filled yet", pos.x, pos.y, str()));
  return index;
}

template <typename T>
BoundedGrid<T> Grid<T>::apply_bounds(Bounds bounds) {
  return BoundedGrid<T>(width_, height_, cells_, bounds);
}

}  // namespace qv
