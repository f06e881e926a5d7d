/*
 * Grows and edits the flat cell rectangle of a layer. Setting a cell turns the nid into an index,
 * lets cover enlarge the rectangle when the position lies outside it, and then writes the index.
 * The count of filled cells follows each change between empty and filled, and names stay listed
 * until clear, so stored indices keep their meaning.
 */
#include "data/resources/terrain_grid.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace qv {

TerrainGrid::Index TerrainGrid::intern(std::string_view nid) {
  // A layer names a handful of terrains: a search in order is cheapest.
  const auto it = std::find(names_.begin(), names_.end(), nid);
  if (it != names_.end()) return static_cast<Index>(it - names_.begin() + 1);
  // Indices start at 1 because 0 marks an empty cell, so the limit is reached before the cast
  // below could wrap to 0.
  if (names_.size() >= std::numeric_limits<Index>::max()) throw std::length_error("too many terrain kinds in a layer");
  names_.emplace_back(nid);
  return static_cast<Index>(names_.size());
}

void TerrainGrid::cover(Point pos) {
  if (width_ > 0 && pos.x >= origin_.x && pos.y >= origin_.y && pos.x < origin_.x + width_ &&
      pos.y < origin_.y + height_)
    return;
  // Grow to hold the position, with room on the growing side as large as
  // the rectangle already is, so filling a map cell by cell copies it only
  // a few times.
  int left = origin_.x, top = origin_.y, right = origin_.x + width_, bottom = origin_.y + height_;
  if (width_ == 0) {
    left = pos.x;
    top = pos.y;
    right = pos.x + 1;
    bottom = pos.y + 1;
  }
  // A rectangle over x 0 to 9 asked for x = 10 gets right = 10 + 1 + 10 = 21; asked for x = -1 it
  // gets left = -1 - 10 = -11.
  if (pos.x < left) left = pos.x - (right - left);
  if (pos.x >= right) right = pos.x + 1 + (right - left);
  if (pos.y < top) top = pos.y - (bottom - top);
  if (pos.y >= bottom) bottom = pos.y + 1 + (bottom - top);
  const int new_width = right - left, new_height = bottom - top;
  std::vector<Index> cells(static_cast<std::size_t>(new_width) * static_cast<std::size_t>(new_height), kNoTerrain);
  // A cell lies at x * height + y, so a new height moves the start of each column and the columns
  // are copied one by one.
  for (int x = 0; x < width_; ++x)
    std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(x) * height_, height_,
                cells.begin() + static_cast<std::ptrdiff_t>(x + origin_.x - left) * new_height + (origin_.y - top));
  cells_ = std::move(cells);
  origin_ = {left, top};
  width_ = new_width;
  height_ = new_height;
}

void TerrainGrid::set(Point pos, std::string_view nid) {
  // Interning comes first, so a full name list throws before the rectangle grows.
  const Index index = intern(nid);
  cover(pos);
  // Taken after cover, which may have replaced cells_.
  Index& cell = cells_[static_cast<std::size_t>(pos.x - origin_.x) * static_cast<std::size_t>(height_) +
                       static_cast<std::size_t>(pos.y - origin_.y)];
  if (cell == kNoTerrain) ++filled_;
  cell = index;
}

void TerrainGrid::emplace(Point pos, std::string_view nid) {
  if (index_at(pos) == kNoTerrain) set(pos, nid);
}

const std::string& TerrainGrid::at(Point pos) const {
  const std::string* nid = get(pos);
  if (!nid) throw std::out_of_range("no terrain at this position");
  return *nid;
}

std::size_t TerrainGrid::erase(Point pos) {
  if (index_at(pos) == kNoTerrain) return 0;
  // The test above also proves that the position lies inside the rectangle.
  cells_[static_cast<std::size_t>(pos.x - origin_.x) * static_cast<std::size_t>(height_) +
         static_cast<std::size_t>(pos.y - origin_.y)] = kNoTerrain;
  --filled_;
  return 1;
}

void TerrainGrid::clear() { *this = TerrainGrid(); }

// Gives cells_.size() when no filled cell is left, which is the position end() holds.
std::size_t TerrainGrid::next_filled(std::size_t cell) const {
  while (cell < cells_.size() && cells_[cell] == kNoTerrain) ++cell;
  return cell;
}

}  // namespace qv
