#pragma once
// MinimapCatalog: the built-in tables from a terrain's minimap key to a cell
// (column, row) of the minimap tile sheet. Single keys are drawn as their
// cell; complex keys in a shape chosen from the neighbouring tiles; the
// other keys by drawing rules of their own.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utilities/types.h"

namespace qv {

class MinimapCatalog {
 public:
  using Entry = std::pair<std::string_view, Point>;

  static const std::vector<Entry>& single_map();
  static const std::vector<Entry>& complex_map();
  static const std::vector<Entry>& other_map();

  // The cell of a key in one table; none when the table lacks it.
  static std::optional<Point> lookup(const std::vector<Entry>& table, std::string_view key);

  // Every (key, cell): the single table, then the complex, then the other.
  static std::vector<Entry> get_minimap_types();
};

}  // namespace qv
