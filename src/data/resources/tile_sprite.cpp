/*
 * Converts a tile reference to and from its saved list. Restoring needs at least two items, the
 * first a text, and ignores further ones; saving writes exactly two.
 */
#include "data/resources/tile_sprite.h"

#include "data/resources/resource_values.h"
#include "utilities/record_error.h"

namespace qv {

namespace rv = resource_values;

TileSprite TileSprite::restore(const Value& saved) {
  if (!saved.is_sequence() || saved.items().size() < 2 || !saved.items()[0].is_string())
    throw RecordError("expected a tile [tileset nid, [x, y]], not " + saved.repr());
  return {saved.items()[0].as_string(), rv::read_point(saved.items()[1])};
}

Value TileSprite::save() const { return Value::list({tileset_nid, rv::save_point(tileset_position)}); }

}  // namespace qv
