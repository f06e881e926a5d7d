/*
 * Tests a live action's class against an ancestor; an exact name match needs no registry entry.
 */
#include "engine/actions/action_registry.h"

#include "engine/game/game_state.h"

namespace qv {

bool action_is_a(const ActionRegistry& registry, const Action& action, std::string_view ancestor) {
  return action.class_name() == ancestor || registry.is_a(action.class_name(), ancestor);
}

}  // namespace qv
