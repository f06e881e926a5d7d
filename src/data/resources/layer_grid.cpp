/*
 * Converts a tilemap layer to and from its saved dict and gives access to its cells. Terrain and
 * tiles are kept in separate grids under the same coordinates, so either can be present alone at a
 * position. In the saved form a position is a text key, which restoring parses back into a Point.
 */
#include "data/resources/layer_grid.h"

#include "data/resources/resource_values.h"
#include "utilities/record_error.h"

namespace qv {

namespace rv = resource_values;

LayerGrid LayerGrid::restore(const Value& saved) {
  if (!saved.is_dict()) throw RecordError("expected a layer dict");
  LayerGrid layer;
  // The nid is read outside the try block because the handler below uses it to label errors from
  // the remaining fields.
  rv::read_field(saved, "nid", [&](const Value& v) { layer.nid = rv::read_text(v); });
  try {
    // This needs its own check, since read_field accepts an absent field, as it does for
    // "foreground" in older files.
    if (!saved.find(Value("visible"))) throw RecordError("field \"visible\": missing");
    rv::read_field(saved, "visible", [&](const Value& v) { layer.visible = rv::read_bool(v); });
    rv::read_field(saved, "foreground", [&](const Value& v) { layer.foreground = rv::read_bool(v); });
    rv::read_field(saved, "terrain_grid", [&](const Value& v) {
      if (!v.is_dict()) throw RecordError("expected a dict");
      for (const auto& [key, terrain] : v.as_dict().entries)
        layer.terrain_grid[rv::read_pos_text(rv::read_text(key))] = rv::read_text(terrain);
    });
    rv::read_field(saved, "sprite_grid", [&](const Value& v) {
      if (!v.is_dict()) throw RecordError("expected a dict");
      for (const auto& [key, tile] : v.as_dict().entries)
        layer.sprite_grid[rv::read_pos_text(rv::read_text(key))] = TileSprite::restore(tile);
    });
  } catch (const RecordError& error) {
    throw error.within(fmt::format("layer \"{}\"", layer.nid));
  }
  return layer;
}

Value LayerGrid::save() const {
  ValueDict terrain;
  for (const auto& [pos, nid_text] : terrain_grid) terrain.entries.emplace_back(rv::pos_text(pos), nid_text);
  ValueDict sprites;
  for (const auto& [pos, sprite] : sprite_grid) sprites.entries.emplace_back(rv::pos_text(pos), sprite.save());
  return Value::dict({{"nid", nid},
                      {"visible", visible},
                      {"foreground", foreground},
                      {"terrain_grid", Value(std::move(terrain))},
                      {"sprite_grid", Value(std::move(sprites))}});
}

void LayerGrid::set(Point coord, std::string terrain, TileSprite tile_sprite) {
  terrain_grid.set(coord, terrain);
  sprite_grid[coord] = std::move(tile_sprite);
}

const std::string* LayerGrid::get_terrain(Point coord) const {
  return terrain_grid.get(coord);
}

// The pointer refers to the map's own element: it stays valid while other cells are added or
// erased, but not once this cell is erased.
const TileSprite* LayerGrid::get_sprite(Point coord) const {
  const auto it = sprite_grid.find(coord);
  return it == sprite_grid.end() ? nullptr : &it->second;
}

// Replaces or adds the tile only; the cell's terrain stays as it was.
void LayerGrid::set_sprite(Point coord, std::string tileset_nid, Point tileset_coord) {
  sprite_grid[coord] = TileSprite{std::move(tileset_nid), tileset_coord};
}

}  // namespace qv
