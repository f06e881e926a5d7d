/*
 * Takes units off a set of tiles and later puts them back, the returned list being the record of
 * who belongs where.
 */
#include "engine/actions/unit_lifting.h"

#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"

namespace qv {

LiftedUnits lift_units_on(GameState& game, const std::set<Point>& tiles) {
  LiftedUnits lifted;
  for (const auto& unit : game.units()) {
    if (!unit->position || !tiles.contains(*unit->position)) continue;
    // Save the tile before leaving; set_down uses this copy.
    lifted.emplace_back(unit, *unit->position);
    game.leave(*unit);
  }
  return lifted;
}

void set_down(GameState& game, const LiftedUnits& lifted) {
  for (const auto& [unit, position] : lifted) game.arrive(*unit, position);
}

}  // namespace qv
