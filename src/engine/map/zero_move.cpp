/*
 * Each check returns early, so the AI record is used only once found and the group is looked up
 * only for a unit that has one.
 */
#include "engine/map/zero_move.h"

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"

namespace qv {

bool shows_zero_move(const GameState& game, const UnitObject& unit) {
  if (!db().constants.is_on("zero_move")) return false;
  const std::optional<NID> ai_nid = unit.get_ai();
  if (!ai_nid) return false;
  const AIPrefab* ai = db().ai.get(*ai_nid);
  if (!ai || !ai->guard_ai()) return false;
  return !unit.ai_group || !game.ai_group_active(*unit.ai_group);
}

}  // namespace qv
