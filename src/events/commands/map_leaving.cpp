/*
 * Takes the placed units off the map, recording each tile under the unit's nid before LeaveMap
 * runs, because the position must be read while the unit still stands there.
 */
#include "events/commands/map_leaving.h"

#include <memory>

#include "engine/actions/movement_actions.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"

namespace qv {

Value take_units_off_map(GameState& game) {
  Value positions = Value::dict();
  for (const auto& unit : game.get_all_units()) {
    if (!unit->position) continue;
    positions.set_item(Value(unit->nid), Value::tuple({Value(unit->position->x), Value(unit->position->y)}));
    std::make_shared<LeaveMap>(unit)->execute(game);
  }
  return positions;
}

}  // namespace qv
