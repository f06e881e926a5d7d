/*
 * Scans the units linearly on each call; one without a position never equals the tile.
 */
#include "engine/board/tile_unit_lookup.h"

#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"

namespace qv {

std::shared_ptr<UnitObject> unit_at_tile(Point pos) {
  for (const auto& unit : game().get_all_units())
    if (unit->position == pos) return unit;
  return nullptr;
}

}  // namespace qv
