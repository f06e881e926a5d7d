/*
 * Turns saved tileset rows into TileSet objects and back, and does the arithmetic for sheet sizes
 * and animation frames. A set leaves restore without paths or size: set_full_path has to come
 * afterwards, since it reads nid and autotiles, and check_bounds accepts no position until
 * set_size_from_pixels has run.
 */
#include "data/resources/tileset.h"

#include "data/resources/resource_values.h"
#include "utilities/constants.h"
#include "utilities/record_error.h"

namespace qv {

namespace rv = resource_values;

TileSet TileSet::restore(const Value& row) {
  if (!row.is_dict()) throw RecordError("expected a dict");
  if (!row.find(Value("nid"))) throw RecordError("field \"nid\": missing");
  TileSet tileset;
  rv::read_field(row, "nid", [&](const Value& v) { tileset.nid = rv::read_text(v); });
  rv::read_field(row, "terrain_grid", [&](const Value& v) {
    if (!v.is_dict()) throw RecordError("expected a dict");
    // Two keys that parse to the same position share one map slot, and the later entry wins.
    for (const auto& [key, terrain] : v.as_dict().entries)
      tileset.terrain_grid[rv::read_pos_text(rv::read_text(key))] = rv::read_text(terrain);
  });
  rv::read_field(row, "autotiles", [&](const Value& v) {
    if (!v.is_dict()) throw RecordError("expected a dict");
    for (const auto& [key, column] : v.as_dict().entries)
      tileset.autotiles[rv::read_pos_text(rv::read_text(key))] = rv::read_int(column);
  });
  return tileset;
}

Value TileSet::save() const {
  ValueDict terrain;
  // The map iterates in Point order, so equal content is saved in the same order however it was
  // added.
  for (const auto& [pos, nid_text] : terrain_grid) terrain.entries.emplace_back(rv::pos_text(pos), nid_text);
  ValueDict animated;
  for (const auto& [pos, column] : autotiles) animated.entries.emplace_back(rv::pos_text(pos), column);
  return Value::dict(
      {{"nid", nid}, {"terrain_grid", Value(std::move(terrain))}, {"autotiles", Value(std::move(animated))}});
}

void TileSet::set_full_path(const std::filesystem::path& path) {
  full_path = path;
  if (autotiles.empty())
    autotile_full_path.reset();
  else
    autotile_full_path = path.parent_path() / (nid + "_autotiles.png");
}

ResourcePaths TileSet::used_resources() const { return {full_path, autotile_full_path}; }

bool TileSet::check_bounds(Point pos) const { return 0 <= pos.x && pos.x < width && 0 <= pos.y && pos.y < height; }

void TileSet::set_size_from_pixels(int pixel_width, int pixel_height) {
  // Integer division drops a partial tile: a sheet 100 pixels wide counts 6 columns.
  width = pixel_width / TILEWIDTH;
  height = pixel_height / TILEHEIGHT;
}

int autotile_frame(std::int64_t ms, int autotile_fps) {
  // For 29, 483.14 is cut to 483 ms: 1000 ms gives frame 2, and 7728 ms is 16 whole frames, back
  // at 0.
  const auto frame_ms = static_cast<std::int64_t>(autotile_fps * 16.66);
  // Keeps the division below from dividing by zero.
  if (frame_ms <= 0) return 0;
  return static_cast<int>((ms / frame_ms) % AUTOTILE_FRAMES);
}

}  // namespace qv
