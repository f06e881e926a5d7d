/*
 * Filters stored tilemap rows in place before they become records. Control runs from the list of
 * maps to one map's layers, then to the entries of their terrain and sprite grids, where a tile is
 * also looked up in the tileset catalog. That catalog has to be filled beforehand, or well-formed
 * tiles count as naming a missing tileset. Rows, sizes, layers and tiles of an unexpected shape
 * pass through unchanged and without a warning, while a key that is no position costs its entry.
 */
#include "data/resources/tilemap_checks.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/resources/resource_catalogs.h"
#include "data/serialization/disk_loader.h"
#include "utilities/logging.h"
#include "utilities/message_excerpt.h"
#include "utilities/types.h"

namespace qv {

namespace {

// One whole number filling the whole text: an optional "-" and digits.
std::optional<int> exact_int(std::string_view text) {
  int number = 0;
  if (text.empty() || text.front() == '+') return std::nullopt;
  // from_chars skips no leading spaces and reports a number too large for int through ec.
  // Comparing `end` with the end of the text refuses leftovers, so "3 " and "3.0" give nothing.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

// Splits at the first comma: "4,7" gives (4, 7), while "1,2,3" leaves "2,3" for y, which exact_int
// refuses.
std::optional<Point> exact_position(const Value& key) {
  if (!key.is_string()) return std::nullopt;
  const std::string_view text = key.as_string();
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = exact_int(text.substr(0, comma));
  const auto y = exact_int(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return Point{*x, *y};
}

// The range is tested before the cast, so a number too large for int gives nothing instead of a
// changed value.
std::optional<int> stored_int(const Value& value) {
  if (value.is_int() && value.as_int() >= INT32_MIN && value.as_int() <= INT32_MAX)
    return static_cast<int>(value.as_int());
  return std::nullopt;
}

// Accepts null so that the result of a find can be passed straight in; a missing or non-text nid
// shows as "" in the warning.
std::string text_of(const Value* value) {
  return value && value->is_string() ? message_excerpt(value->as_string()) : std::string();
}

struct MapContext {
  std::string where;  // `<file>, tilemap "<nid>"`
  int width = 0;
  int height = 0;
  const TileSetCatalog* tilesets = nullptr;
};

// Why a tile reference cannot be shown, or nothing when it can.
std::optional<std::string> tile_fault(const Value& tile, const TileSetCatalog& tilesets) {
  // No fault is given for these shapes, the same ones that TileSprite::restore throws on.
  if (!tile.is_sequence() || tile.items().size() < 2 || !tile.items()[0].is_string()) return std::nullopt;
  const std::string& nid = tile.items()[0].as_string();
  const TileSet* tileset = tilesets.get(nid);
  if (!tileset) return fmt::format("names the tileset \"{}\", which the project does not have", message_excerpt(nid));
  const Value& pos = tile.items()[1];
  if (!pos.is_sequence() || pos.items().size() != 2) return std::nullopt;
  const auto x = stored_int(pos.items()[0]);
  const auto y = stored_int(pos.items()[1]);
  if (!x || !y) return std::nullopt;
  // While either side of the tileset is 0 its sheet size is unknown, and only a negative position
  // is a fault.
  const bool measured = tileset->width > 0 && tileset->height > 0;
  if (*x < 0 || *y < 0 || (measured && !tileset->check_bounds(Point{*x, *y})))
    return fmt::format("shows the tile ({}, {}), outside the tileset \"{}\"", *x, *y, message_excerpt(nid));
  return std::nullopt;
}

// Keeps the entries of one grid of a layer that can be placed.
void check_grid(Value& grid, std::string_view grid_name, const std::string& where, const MapContext& map) {
  if (!grid.is_dict()) return;
  auto& entries = grid.as_dict().entries;
  // Entries are marked first and moved later, so a grid without faults is not rebuilt.
  std::vector<bool> left_out(entries.size(), false);
  bool any = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& [key, entry] = entries[i];
    std::optional<std::string> fault;
    // The tests form a chain because the later ones need a position, and an entry gets one warning
    // at most. A 15x10 map accepts x 0 to 14 and y 0 to 9.
    const std::optional<Point> pos = exact_position(key);
    if (!pos)
      fault = fmt::format("the key \"{}\" is not a position \"x,y\"",
                          key.is_string() ? message_excerpt(key.as_string()) : key.repr());
    else if (pos->x < 0 || pos->y < 0 || pos->x >= map.width || pos->y >= map.height)
      fault = fmt::format("({}, {}) lies outside the {}x{} map", pos->x, pos->y, map.width, map.height);
    else if (grid_name == "sprite_grid")
      if (auto tile = tile_fault(entry, *map.tilesets)) fault = fmt::format("the tile at ({}, {}) {}", pos->x, pos->y, *tile);
    if (fault) {
      QV_WARNING("{}, {}: {}; left out", where, grid_name, *fault);
      left_out[i] = any = true;
    }
  }
  if (!any) return;
  ValueDict kept;
  kept.entries.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!left_out[i]) kept.entries.emplace_back(entries[i].first, std::move(entries[i].second));
  // `entries` refers into the dict replaced here, so the kept values had to be moved out before,
  // and it must not be used afterwards.
  grid = Value(std::move(kept));
}

void check_map(Value& row, std::string where, const TileSetCatalog& tilesets) {
  if (!row.is_dict()) return;
  const Value* size = row.find(Value("size"));
  if (!size || !size->is_sequence() || size->items().size() != 2) return;
  const auto width = stored_int(size->items()[0]);
  const auto height = stored_int(size->items()[1]);
  if (!width || !height) return;
  // Only the form of the size has been tested. A size of 0x0 puts each cell outside the map, and
  // TileMapPrefab::restore_edits refuses such a size itself.
  MapContext map{std::move(where), *width, *height, &tilesets};
  Value* layers = row.find(Value("layers"));
  if (!layers || !layers->is_list()) return;
  for (Value& layer : layers->items()) {
    if (!layer.is_dict()) continue;
    const std::string layer_where = fmt::format("{}, layer \"{}\"", map.where, text_of(layer.find(Value("nid"))));
    for (const std::string_view grid_name : {"terrain_grid", "sprite_grid"})
      if (Value* grid = layer.find(Value(grid_name))) check_grid(*grid, grid_name, layer_where, map);
  }
}

}  // namespace

// Row i must be the row that `sources` knows under i, since the file named in the warnings is
// looked up by that index. Without sources, or without a place for the row, the warnings name only
// the folder.
void drop_unplaceable_tiles(Value& rows, const RowSources* sources, const TileSetCatalog& tilesets) {
  if (!rows.is_list()) return;
  std::vector<Value>& maps = rows.items();
  for (std::size_t i = 0; i < maps.size(); ++i) {
    std::string file = "tilemap_data";
    if (sources)
      if (const auto place = sources->locate(i)) file = place->first.string();
    const Value* nid = maps[i].is_dict() ? maps[i].find(Value("nid")) : nullptr;
    check_map(maps[i], fmt::format("{}, tilemap \"{}\"", file, text_of(nid)), tilesets);
  }
}

}  // namespace qv
