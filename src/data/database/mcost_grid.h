#pragma once
// McostGrid: the movement cost of a step, for each terrain type (row) and
// unit type (column, a class's movement group). A cost of 99 or more is a
// wall for that unit type.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class McostGrid {
 public:
  static constexpr int default_value = 1;

  McostGrid() = default;
  McostGrid(std::vector<std::vector<int>> grid, std::vector<std::string> terrain_types,
            std::vector<std::string> unit_types);

  // The cost for the unit type's column and the terrain type's row; a name
  // the grid lacks throws ValueError.
  int get_mcost(std::string_view unit_type, std::string_view terrain_type) const;

  // Column x (unit type), row y (terrain type).
  int get(Point cell) const;
  void set(Point cell, int cost);
  std::size_t width() const { return unit_types_.size(); }
  std::size_t height() const { return terrain_types_.size(); }

  void add_row(std::string name);
  void add_column(std::string name);
  void insert_row(std::string name, std::size_t index);
  void insert_column(std::string name, std::size_t index);
  void delete_row(std::size_t index);
  void delete_column(std::size_t index);

  const std::vector<int>& get_row(std::size_t index) const { return grid_.at(index); }
  std::vector<int> get_column(std::size_t index) const;
  void set_row(std::size_t index, std::vector<int> costs);
  // costs[r] goes into row r.
  void set_column(std::size_t index, const std::vector<int>& costs);

  const std::vector<std::string>& get_terrain_types() const { return terrain_types_; }
  const std::vector<std::string>& get_unit_types() const { return unit_types_; }
  const std::vector<std::string>& row_headers() const { return terrain_types_; }
  const std::vector<std::string>& column_headers() const { return unit_types_; }
  const std::vector<std::vector<int>>& grid() const { return grid_; }

  // [rows, terrain types, unit types], copies.
  Value save() const;
  // Reads the stored form. A grid whose rows do not match the names (a row
  // count other than the terrain types, a row length other than the unit
  // types) is logged and squared up: missing rows and cells cost 1, extra
  // ones are dropped. Null gives an empty grid.
  static McostGrid from_saved(const Value& stored);
  void restore(const Value& stored) { *this = from_saved(stored); }

 private:
  std::vector<std::vector<int>> grid_;
  std::vector<std::string> terrain_types_;
  std::vector<std::string> unit_types_;
};

}  // namespace qv
