#include "data/database/mcost_grid.h"

#include <algorithm>

#include "utilities/errors.h"
#include "utilities/field_codec.h"
#include "utilities/logging.h"
#include "utilities/record_error.h"

namespace qv {

namespace {
std::size_t position_of(const std::vector<std::string>& names, std::string_view name, std::string_view what) {
  const auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end())
    throw ValueError(fmt::format("Movement cost grid has no {} \"{}\"", what, name));
  return static_cast<std::size_t>(it - names.begin());
}

std::size_t clamp_index(std::size_t index, std::size_t size) { return std::min(index, size); }
}  // namespace

McostGrid::McostGrid(std::vector<std::vector<int>> grid, std::vector<std::string> terrain_types,
                     std::vector<std::string> unit_types)
    : grid_(std::move(grid)), terrain_types_(std::move(terrain_types)), unit_types_(std::move(unit_types)) {}

int McostGrid::get_mcost(std::string_view unit_type, std::string_view terrain_type) const {
  const std::size_t x = position_of(unit_types_, unit_type, "unit type");
  const std::size_t y = position_of(terrain_types_, terrain_type, "terrain type");
  return grid_.at(y).at(x);
}

int McostGrid::get(Point cell) const {
  return grid_.at(static_cast<std::size_t>(cell.y)).at(static_cast<std::size_t>(cell.x));
}

void McostGrid::set(Point cell, int cost) {
  grid_.at(static_cast<std::size_t>(cell.y)).at(static_cast<std::size_t>(cell.x)) = cost;
}

void McostGrid::add_row(std::string name) { insert_row(std::move(name), terrain_types_.size()); }

void McostGrid::add_column(std::string name) { insert_column(std::move(name), unit_types_.size()); }

void McostGrid::insert_row(std::string name, std::size_t index) {
  index = clamp_index(index, terrain_types_.size());
  terrain_types_.insert(terrain_types_.begin() + static_cast<std::ptrdiff_t>(index), std::move(name));
  grid_.insert(grid_.begin() + static_cast<std::ptrdiff_t>(index), std::vector<int>(width(), default_value));
}

void McostGrid::insert_column(std::string name, std::size_t index) {
  index = clamp_index(index, unit_types_.size());
  unit_types_.insert(unit_types_.begin() + static_cast<std::ptrdiff_t>(index), std::move(name));
  for (std::vector<int>& row : grid_) row.insert(row.begin() + static_cast<std::ptrdiff_t>(index), default_value);
}

void McostGrid::delete_row(std::size_t index) {
  if (index >= terrain_types_.size()) throw std::out_of_range("no such terrain type row");
  terrain_types_.erase(terrain_types_.begin() + static_cast<std::ptrdiff_t>(index));
  grid_.erase(grid_.begin() + static_cast<std::ptrdiff_t>(index));
}

void McostGrid::delete_column(std::size_t index) {
  if (index >= unit_types_.size()) throw std::out_of_range("no such unit type column");
  unit_types_.erase(unit_types_.begin() + static_cast<std::ptrdiff_t>(index));
  for (std::vector<int>& row : grid_) row.erase(row.begin() + static_cast<std::ptrdiff_t>(index));
}

std::vector<int> McostGrid::get_column(std::size_t index) const {
  std::vector<int> column;
  column.reserve(grid_.size());
  for (const std::vector<int>& row : grid_) column.push_back(row.at(index));
  return column;
}

void McostGrid::set_row(std::size_t index, std::vector<int> costs) { grid_.at(index) = std::move(costs); }

void McostGrid::set_column(std::size_t index, const std::vector<int>& costs) {
  for (std::size_t r = 0; r < grid_.size() && r < costs.size(); ++r) grid_[r].at(index) = costs[r];
}

Value McostGrid::save() const {
  return Value::list({FieldCodec<std::vector<std::vector<int>>>::save(grid_),
                      FieldCodec<std::vector<std::string>>::save(terrain_types_),
                      FieldCodec<std::vector<std::string>>::save(unit_types_)});
}

McostGrid McostGrid::from_saved(const Value& stored) {
  if (stored.is_none()) return McostGrid();
  if (!stored.is_sequence() || stored.items().size() != 3)
    throw RecordError("expected [grid rows, terrain types, unit types]");
  const auto& parts = stored.items();
  McostGrid grid;
  try {
    grid.grid_ = FieldCodec<std::vector<std::vector<int>>>::restore(parts[0]);
  } catch (const RecordError& error) {
    throw error.within("grid rows");
  }
  try {
    grid.terrain_types_ = FieldCodec<std::vector<std::string>>::restore(parts[1]);
  } catch (const RecordError& error) {
    throw error.within("terrain types");
  }
  try {
    grid.unit_types_ = FieldCodec<std::vector<std::string>>::restore(parts[2]);
  } catch (const RecordError& error) {
    throw error.within("unit types");
  }

  // A hand-edited or damaged grid must not let a lookup run past its rows.
  if (grid.grid_.size() != grid.terrain_types_.size()) {
    QV_ERROR("Movement cost grid has {} rows for {} terrain types; missing rows cost {}, extra rows are dropped",
             grid.grid_.size(), grid.terrain_types_.size(), default_value);
    grid.grid_.resize(grid.terrain_types_.size(), std::vector<int>(grid.unit_types_.size(), default_value));
  }
  for (std::size_t r = 0; r < grid.grid_.size(); ++r) {
    std::vector<int>& row = grid.grid_[r];
    if (row.size() != grid.unit_types_.size()) {
      QV_ERROR("Movement cost grid row \"{}\" has {} costs for {} unit types; missing costs are {}, extra ones "
               "are dropped",
               grid.terrain_types_[r], row.size(), grid.unit_types_.size(), default_value);
      row.resize(grid.unit_types_.size(), default_value);
    }
  }
  return grid;
}

}  // namespace qv
