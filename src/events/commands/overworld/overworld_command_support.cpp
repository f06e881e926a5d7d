/*
 * Lookups the overworld commands run before they act. Each answers null or nothing when its input
 * does not fit, and only the scene lookup logs that itself; for the other two the caller decides
 * what a miss means.
 */
#include "events/commands/overworld/overworld_command_support.h"

#include "engine/game/game_state.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/overworld/overworld_scene.h"
#include "engine/overworld/screens/overworld_set_up.h"
#include "events/commands/command_conventions.h"
#include "events/event.h"

namespace qv {

OverworldScene* shown_overworld_for(Event& event, std::string_view command_nid) {
  OverworldScene* scene = shown_overworld(event.game_state());
  if (!scene) command_failed(command_nid, "no overworld is shown");
  return scene;
}

OverworldEntityObject* overworld_entity(OverworldManager& manager, const NID& nid) {
  // An unknown nid and an entry holding a null pointer both come back as null.
  const auto* found = manager.entities().find(nid);
  return found && *found ? found->get() : nullptr;
}

std::optional<Vec2> location_point(const Value& location) {
  // A list of three numbers gives nothing rather than its first two.
  if (!location.is_sequence() || location.items().size() != 2) return std::nullopt;
  const Value& x = location.items()[0];
  const Value& y = location.items()[1];
  if (!x.is_number() || !y.is_number()) return std::nullopt;
  return Vec2(x.as_number(), y.as_number());
}

}  // namespace qv
