#pragma once
// McostGrid: the movement cost of a step, for each terrain type (row) and
// unit type (column, a class's movement group). A cost of 99 or more is a
// wall for that unit type.
//
// The costs are one flat table, row after row. Names are looked up in hash
// maps; a caller that asks for many costs looks its names up once
// (unit_type_index, terrain_type_index) and reads cost(column, row).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

  // The column of a unit type and the row of a terrain type, or nothing.
  std::optional<std::size_t> unit_type_index(std::string_view unit_type) const;
  std::optional<std::size_t> terrain_type_index(std::string_view terrain_type) const;
  // The cost at a column and row that the two lookups above gave.
  int cost(std::size_t unit_column, std::size_t terrain_row) const {
    return costs_[terrain_row * unit_types_.size() + unit_column];
  }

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

  std::vector<int> get_row(std::size_t index) const;
  std::vector<int> get_column(std::size_t index) const;
  void set_row(std::size_t index, std::vector<int> costs);
  // costs[r] goes into row r.
  void set_column(std::size_t index, const std::vector<int>& costs);

  const std::vector<std::string>& get_terrain_types() const { return terrain_types_; }
  const std::vector<std::string>& get_unit_types() const { return unit_types_; }
  const std::vector<std::string>& row_headers() const { return terrain_types_; }
  const std::vector<std::string>& column_headers() const { return unit_types_; }
  // The rows, copies.
  std::vector<std::vector<int>> grid() const;

  // [rows, terrain types, unit types], copies.
  Value save() const;
  // Reads the stored form. A grid whose rows do not match the names (a row
  // count other than the terrain types, a row length other than the unit
  // types) is logged and squared up: missing rows and cells cost 1, extra
  // ones are dropped. Null gives an empty grid.
  static McostGrid from_saved(const Value& stored);
  void restore(const Value& stored) { *this = from_saved(stored); }

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
  };
  // Name -> first position, as a search in order would find it.
  using NameIndex = std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>>;

  static NameIndex index_names(const std::vector<std::string>& names);
  void names_changed();
  std::size_t checked_cell(Point cell) const;

  std::vector<int> costs_;  // height() rows of width() costs
  std::vector<std::string> terrain_types_;
  std::vector<std::string> unit_types_;
  NameIndex terrain_index_;
  NameIndex unit_index_;
};

}  // namespace qv
