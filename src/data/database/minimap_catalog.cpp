/*
 * Holds the fixed minimap tables and searches them. Each table is built on first use and then
 * shared by reference for the rest of the program. A key is looked up in one table at a time, so
 * the caller's choice of table decides whether it is found.
 */
#include "data/database/minimap_catalog.h"

namespace qv {

const std::vector<MinimapCatalog::Entry>& MinimapCatalog::single_map() {
  static const std::vector<Entry> table = {
      {"Grass", {1, 0}},     {"House", {2, 0}},  {"Shop", {3, 0}},      {"Switch", {4, 0}},
      {"Fort", {5, 0}},      {"Ruins", {6, 0}},  {"Forest", {8, 0}},    {"Thicket", {9, 0}},
      {"Hill", {11, 0}},     {"Floor", {12, 0}}, {"Pillar", {13, 0}},   {"Throne", {14, 0}},
      {"Chest", {15, 0}},    {"Mountain", {4, 1}}, {"Desert", {10, 0}}, {"Waste", {11, 1}},
      {"Snow", {12, 1}},     {"Dark_Snow", {13, 1}}, {"Pier", {14, 1}},
  };
  return table;
}

const std::vector<MinimapCatalog::Entry>& MinimapCatalog::complex_map() {
  static const std::vector<Entry> table = {
      {"Wall", {0, 2}}, {"River", {0, 3}}, {"Sand", {0, 4}}, {"Sea", {0, 5}}, {"Lava", {0, 8}},
  };
  return table;
}

const std::vector<MinimapCatalog::Entry>& MinimapCatalog::other_map() {
  static const std::vector<Entry> table = {
      {"Cliff", {8, 6}}, {"Desert_Cliff", {12, 6}}, {"Snow_Cliff", {4, 7}}, {"Door", {7, 1}},
      {"Bridge", {0, 1}}, {"Coast", {0, 7}},        {"Lava_Coast", {0, 10}},
  };
  return table;
}

// Compares whole keys, case included, from the front. "Mountain" gives column 4, row 1 in the
// single table and nothing in the complex one.
std::optional<Point> MinimapCatalog::lookup(const std::vector<Entry>& table, std::string_view key) {
  for (const auto& [name, cell] : table)
    if (name == key) return cell;
  return std::nullopt;
}

std::vector<MinimapCatalog::Entry> MinimapCatalog::get_minimap_types() {
  std::vector<Entry> all;
  // Pointers are listed so that the tables themselves are not copied; the result is the caller's
  // own copy.
  for (const auto* table : {&single_map(), &complex_map(), &other_map()})
    all.insert(all.end(), table->begin(), table->end());
  return all;
}

}  // namespace qv
