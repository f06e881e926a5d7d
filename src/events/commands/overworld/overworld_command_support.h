#pragma once
// What the overworld commands share: the overworld on screen (a command
// that needs one while none shows logs "<command>: no overworld is shown"
// and does nothing), an entity of it by nid, a location value read as a
// point.

#include <optional>
#include <string_view>

#include "utilities/types.h"
#include "utilities/value.h"
#include "utilities/vec2.h"

namespace qv {

class Event;
class OverworldEntityObject;
class OverworldManager;
class OverworldScene;

OverworldScene* shown_overworld_for(Event& event, std::string_view command_nid);
// The shown overworld's entity of that nid, or null.
OverworldEntityObject* overworld_entity(OverworldManager& manager, const NID& nid);
// An (x, y) pair of numbers as a point; nothing for any other value.
std::optional<Vec2> location_point(const Value& location);

}  // namespace qv
