/*
 * Adds the five marker action types to the given registry, with one call for each type.
 */
#include "engine/actions/markers.h"

#include "engine/actions/action_registry.h"

namespace qv {

void register_marker_actions(ActionRegistry& registry) {
  registry.add<MarkPhase>();
  registry.add<LockTurnwheel>();
  registry.add<MarkActionGroupStart>();
  registry.add<MarkActionGroupEnd>();
  registry.add<Message>();
}

}  // namespace qv
