/*
 * Keeps a table of movement costs in step with its row and column names through edits, saving and
 * loading. The costs lie in one flat vector, so the cell at column x and row y sits at y * width()
 * + x, and the vector must hold width() * height() costs at all times. Row edits work on that
 * vector in place; column edits unpack it into rows, change each one and flatten them again. Each
 * edit of the names ends in names_changed(), since lookups by name go through hash maps of
 * positions.
 */
#include "data/database/mcost_grid.h"

#include <algorithm>

#include "utilities/errors.h"
#include "utilities/field_codec.h"
#include "utilities/logging.h"
#include "utilities/record_error.h"

namespace qv {

namespace {
// Lets an insert past the end append instead of throwing: with 4 rows, index 9 becomes 4. The
// delete methods do not clamp but throw.
std::size_t clamp_index(std::size_t index, std::size_t size) { return std::min(index, size); }

// The rows as a flat table of `width` costs a row: a short row is filled
// with the default, a long one cut.
std::vector<int> flatten(const std::vector<std::vector<int>>& rows, std::size_t width) {
  // Starting from defaults means only the costs present need copying. With width 3, the rows {5}
  // and {2, 3, 4, 9} become 5, 1, 1, 2, 3, 4.
  std::vector<int> costs(rows.size() * width, McostGrid::default_value);
  for (std::size_t r = 0; r < rows.size(); ++r)
    std::copy_n(rows[r].begin(), std::min(width, rows[r].size()), costs.begin() + static_cast<std::ptrdiff_t>(r * width));
  return costs;
}
}  // namespace

McostGrid::McostGrid(std::vector<std::vector<int>> grid, std::vector<std::string> terrain_types,
                     std::vector<std::string> unit_types)
    : terrain_types_(std::move(terrain_types)), unit_types_(std::move(unit_types)) {
  // Row count follows the terrain names: surplus rows go, and added ones are empty until flatten()
  // fills them with the default. Sizes come from the members because the parameters were moved
  // from.
  grid.resize(terrain_types_.size());
  costs_ = flatten(grid, unit_types_.size());
  names_changed();
}

McostGrid::NameIndex McostGrid::index_names(const std::vector<std::string>& names) {
  NameIndex index;
  index.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) index.emplace(names[i], i);  // the first of a repeated name stays
  return index;
}

// Both maps are rebuilt in full because an insert or delete shifts the position of every later
// name. Positions a caller looked up before such an edit may be stale after it.
void McostGrid::names_changed() {
  terrain_index_ = index_names(terrain_types_);
  unit_index_ = index_names(unit_types_);
}

std::optional<std::size_t> McostGrid::unit_type_index(std::string_view unit_type) const {
  const auto it = unit_index_.find(unit_type);
  return it == unit_index_.end() ? std::nullopt : std::optional<std::size_t>(it->second);
}

std::optional<std::size_t> McostGrid::terrain_type_index(std::string_view terrain_type) const {
  const auto it = terrain_index_.find(terrain_type);
  return it == terrain_index_.end() ? std::nullopt : std::optional<std::size_t>(it->second);
}

int McostGrid::get_mcost(std::string_view unit_type, std::string_view terrain_type) const {
  const std::optional<std::size_t> x = unit_type_index(unit_type);
  if (!x) throw ValueError(fmt::format("Movement cost grid has no unit type \"{}\"", unit_type));
  const std::optional<std::size_t> y = terrain_type_index(terrain_type);
  if (!y) throw ValueError(fmt::format("Movement cost grid has no terrain type \"{}\"", terrain_type));
  return cost(*x, *y);
}

// Negative coordinates are refused before the casts, which would turn them into huge unsigned
// values. With width 4, cell (2, 1) gives 1 * 4 + 2 = 6.
std::size_t McostGrid::checked_cell(Point cell) const {
  if (cell.x < 0 || cell.y < 0 || static_cast<std::size_t>(cell.x) >= width() ||
      static_cast<std::size_t>(cell.y) >= height())
    throw std::out_of_range("no such movement cost cell");
  return static_cast<std::size_t>(cell.y) * width() + static_cast<std::size_t>(cell.x);
}

int McostGrid::get(Point cell) const { return costs_[checked_cell(cell)]; }

void McostGrid::set(Point cell, int cost) { costs_[checked_cell(cell)] = cost; }

void McostGrid::add_row(std::string name) { insert_row(std::move(name), terrain_types_.size()); }

void McostGrid::add_column(std::string name) { insert_column(std::move(name), unit_types_.size()); }

void McostGrid::insert_row(std::string name, std::size_t index) {
  index = clamp_index(index, terrain_types_.size());
  terrain_types_.insert(terrain_types_.begin() + static_cast<std::ptrdiff_t>(index), std::move(name));
  // A new terrain name leaves width() unchanged, so the row starts at index * width(): for width 3
  // and index 2, three default costs go in at offset 6.
  costs_.insert(costs_.begin() + static_cast<std::ptrdiff_t>(index * width()), width(), default_value);
  names_changed();
}

void McostGrid::insert_column(std::string name, std::size_t index) {
  index = clamp_index(index, unit_types_.size());
  // The rows must be copied out before the unit type is added, because grid() slices the flat
  // table by the current width().
  std::vector<std::vector<int>> rows = grid();
  for (std::vector<int>& row : rows) row.insert(row.begin() + static_cast<std::ptrdiff_t>(index), default_value);
  unit_types_.insert(unit_types_.begin() + static_cast<std::ptrdiff_t>(index), std::move(name));
  costs_ = flatten(rows, width());
  names_changed();
}

void McostGrid::delete_row(std::size_t index) {
  if (index >= terrain_types_.size()) throw std::out_of_range("no such terrain type row");
  terrain_types_.erase(terrain_types_.begin() + static_cast<std::ptrdiff_t>(index));
  const auto first = costs_.begin() + static_cast<std::ptrdiff_t>(index * width());
  costs_.erase(first, first + static_cast<std::ptrdiff_t>(width()));
  names_changed();
}

void McostGrid::delete_column(std::size_t index) {
  if (index >= unit_types_.size()) throw std::out_of_range("no such unit type column");
  // As in insert_column(), the rows are taken while width() still matches the table, and flattened
  // once the name is gone.
  std::vector<std::vector<int>> rows = grid();
  for (std::vector<int>& row : rows) row.erase(row.begin() + static_cast<std::ptrdiff_t>(index));
  unit_types_.erase(unit_types_.begin() + static_cast<std::ptrdiff_t>(index));
  costs_ = flatten(rows, width());
  names_changed();
}

std::vector<int> McostGrid::get_row(std::size_t index) const {
  if (index >= height()) throw std::out_of_range("no such terrain type row");
  const auto first = costs_.begin() + static_cast<std::ptrdiff_t>(index * width());
  return std::vector<int>(first, first + static_cast<std::ptrdiff_t>(width()));
}

std::vector<int> McostGrid::get_column(std::size_t index) const {
  // A grid without rows gives an empty column for any index, as there is no cell to read.
  if (index >= width() && height() > 0) throw std::out_of_range("no such unit type column");
  std::vector<int> column;
  column.reserve(height());
  for (std::size_t r = 0; r < height(); ++r) column.push_back(cost(index, r));
  return column;
}

std::vector<std::vector<int>> McostGrid::grid() const {
  std::vector<std::vector<int>> rows;
  rows.reserve(height());
  for (std::size_t r = 0; r < height(); ++r) rows.push_back(get_row(r));
  return rows;
}

void McostGrid::set_row(std::size_t index, std::vector<int> costs) {
  if (index >= height()) throw std::out_of_range("no such terrain type row");
  // Fits the costs to the row: missing ones become the default and extra ones are cut.
  costs.resize(width(), default_value);
  std::copy(costs.begin(), costs.end(), costs_.begin() + static_cast<std::ptrdiff_t>(index * width()));
}

// Unlike set_row(), a short list leaves the remaining rows as they were, and costs beyond the last
// row are ignored. An index past the width is accepted only when nothing would be written.
void McostGrid::set_column(std::size_t index, const std::vector<int>& costs) {
  if (index >= width() && height() > 0 && !costs.empty()) throw std::out_of_range("no such unit type column");
  for (std::size_t r = 0; r < height() && r < costs.size(); ++r) costs_[r * width() + index] = costs[r];
}

Value McostGrid::save() const {
  return Value::list({FieldCodec<std::vector<std::vector<int>>>::save(grid()),
                      FieldCodec<std::vector<std::string>>::save(terrain_types_),
                      FieldCodec<std::vector<std::string>>::save(unit_types_)});
}

// Builds a separate grid and returns it only when complete, so a throw here leaves the grid that
// restore() assigns to untouched. Wrong types throw an error naming the part at fault, while
// mismatched sizes are logged and repaired.
McostGrid McostGrid::from_saved(const Value& stored) {
  if (stored.is_none()) return McostGrid();
  if (!stored.is_sequence() || stored.items().size() != 3)
    throw RecordError("expected [grid rows, terrain types, unit types]");
  const auto& parts = stored.items();
  McostGrid grid;
  std::vector<std::vector<int>> rows;
  try {
    rows = FieldCodec<std::vector<std::vector<int>>>::restore(parts[0]);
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
  if (rows.size() != grid.terrain_types_.size()) {
    QV_ERROR("Movement cost grid has {} rows for {} terrain types; missing rows cost {}, extra rows are dropped",
             rows.size(), grid.terrain_types_.size(), default_value);
    // Added rows already have full width, so the loop below does not log them a second time. Two
    // rows for three terrain types gain a third row of 1s.
    rows.resize(grid.terrain_types_.size(), std::vector<int>(grid.unit_types_.size(), default_value));
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::vector<int>& row = rows[r];
    if (row.size() != grid.unit_types_.size()) {
      QV_ERROR("Movement cost grid row \"{}\" has {} costs for {} unit types; missing costs are {}, extra ones "
               "are dropped",
               grid.terrain_types_[r], row.size(), grid.unit_types_.size(), default_value);
      row.resize(grid.unit_types_.size(), default_value);
    }
  }
  // The name vectors were filled directly, so the costs and both indexes must be set here before
  // the grid is used.
  grid.costs_ = flatten(rows, grid.unit_types_.size());
  grid.names_changed();
  return grid;
}

}  // namespace qv
