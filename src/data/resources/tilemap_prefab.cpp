/*
 * Builds, restores, saves and resizes tilemaps and answers which terrain lies at a position. A new
 * map starts with a "base" layer, and restoring fills the map from a saved dict. The size,
 * tilesets and layers are read by a step of their own, which can also be applied to an existing
 * map without touching its nid or autotile_fps. Later layers take precedence over earlier ones
 * when terrain is looked up.
 */
#include "data/resources/tilemap_prefab.h"

#include <cstdio>

#include <fmt/format.h>

#include "data/resources/resource_values.h"
#include "utilities/message_excerpt.h"
#include "utilities/record_error.h"

namespace qv {

namespace rv = resource_values;

namespace {
// A stored size outside 1..MAX_SIDE on either side is refused: the map's
// per-tile grids are made at this size.
constexpr int MAX_SIDE = 1024;

LayerGrid base_layer() {
  LayerGrid layer;
  layer.nid = "base";
  return layer;
}

// Moves each entry by (dx, dy) and drops those that land outside `map`, which must already have
// its new size. With dx = 2, x = 14 becomes 16 and is lost on a map 15 wide.
template <typename Grid>
Grid shifted(const Grid& grid, int dx, int dy, const TileMapPrefab& map) {
  Grid out;
  for (const auto& [pos, entry] : grid) {
    const Point moved{pos.x + dx, pos.y + dy};
    if (map.check_bounds(moved)) out.emplace(moved, entry);
  }
  return out;
}
}  // namespace

TileMapPrefab::TileMapPrefab() { layers.append(base_layer()); }

TileMapPrefab::TileMapPrefab(std::string map_nid) : TileMapPrefab() { nid = std::move(map_nid); }

TileMapPrefab TileMapPrefab::restore(const Value& saved) {
  if (!saved.is_dict()) throw RecordError("expected a tilemap dict");
  TileMapPrefab map;
  rv::read_field(saved, "nid", [&](const Value& v) { map.nid = rv::read_text(v); });
  rv::read_field(saved, "autotile_fps", [&](const Value& v) { map.autotile_fps = rv::read_int(v); });
  map.restore_edits(saved);
  return map;
}

void TileMapPrefab::restore_edits(const Value& saved) {
  if (!saved.is_dict()) throw RecordError("expected a tilemap dict");
  rv::read_field(saved, "size", [&](const Value& v) {
    if (!v.is_sequence() || v.items().size() != 2)
      throw RecordError("expected [width, height], not " + message_excerpt(v.repr()));
    const Point size = rv::read_point(v);
    // Tested before width and height are assigned, so a refused size leaves the old one in place.
    if (size.x < 1 || size.y < 1 || size.x > MAX_SIDE || size.y > MAX_SIDE)
      throw RecordError(fmt::format("the size {}x{} is not between 1x1 and {}x{}", size.x, size.y, MAX_SIDE, MAX_SIDE));
    width = size.x;
    height = size.y;
  });
  rv::read_field(saved, "tilesets", [&](const Value& v) {
    if (!v.is_sequence()) throw RecordError("expected a list");
    // Emptied first so that edits applied to a map with tilesets replace the list instead of
    // adding to it.
    tilesets.clear();
    for (const Value& tileset : v.items()) tilesets.push_back(rv::read_text(tileset));
  });
  rv::read_field(saved, "layers", [&](const Value& v) { layers.restore(v); });
}

Value TileMapPrefab::save() const {
  // A zero side is only reported and the row is still written, though restore_edits refuses such a
  // size.
  if (width == 0 || height == 0) std::puts("TileMap: Width or Height == 0!!!");
  std::vector<Value> saved_tilesets(tilesets.begin(), tilesets.end());
  return Value::dict({{"nid", nid},
                      {"size", Value::list({width, height})},
                      {"autotile_fps", autotile_fps},
                      {"layers", layers.save()},
                      {"tilesets", Value::list(std::move(saved_tilesets))}});
}

// Resets the size and the layers only; nid, autotile_fps and tilesets stay as they are.
void TileMapPrefab::clear() {
  width = 15;
  height = 10;
  layers.clear();
  layers.append(base_layer());
}

bool TileMapPrefab::check_bounds(Point pos) const {
  return 0 <= pos.x && pos.x < width && 0 <= pos.y && pos.y < height;
}

// Asks the first layer alone and, unlike get_terrain, ignores whether it is visible.
std::optional<std::string> TileMapPrefab::get_base_terrain(Point pos) const {
  if (layers.empty()) return std::nullopt;
  const std::string* terrain = layers[0].get_terrain(pos);
  return terrain ? std::optional<std::string>(*terrain) : std::nullopt;
}

std::optional<std::string> TileMapPrefab::get_terrain(Point pos) const {
  // The test comes before the decrement, so three layers are visited as 2, 1, 0 and the unsigned
  // index is never used after wrapping.
  for (std::size_t i = layers.size(); i-- > 0;) {
    const LayerGrid& layer = layers[i];
    if (!layer.visible) continue;
    if (const std::string* terrain = layer.get_terrain(pos)) return *terrain;
  }
  return std::nullopt;
}

// The new size has to be stored first because shifted tests against it. Adding two columns on the
// left of a 15x10 map is resize(17, 10, 2, 0), which moves x = 14 to 16, still inside.
void TileMapPrefab::resize(int new_width, int new_height, int x_offset, int y_offset) {
  width = new_width;
  height = new_height;
  for (LayerGrid& layer : layers) {
    layer.terrain_grid = shifted(layer.terrain_grid, x_offset, y_offset, *this);
    layer.sprite_grid = shifted(layer.sprite_grid, x_offset, y_offset, *this);
  }
}

}  // namespace qv
