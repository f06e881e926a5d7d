#include "engine/actions/unit_lifting.h"

#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"

namespace qv {

LiftedUnits lift_units_on(const std::set<Point>& tiles) {
  LiftedUnits lifted;
  GameState& g = game();
  for (const auto& unit : g.units()) {
    if (!unit->position || !tiles.contains(*unit->position)) continue;
    lifted.emplace_back(unit, *unit->position);
    g.leave(*unit);
  }
  return lifted;
}

void set_down(const LiftedUnits& lifted) {
  for (const auto& [unit, position] : lifted) game().arrive(*unit, position);
}

}  // namespace qv
