/*
 * Gives an overworld entity its walking avatar, whose footsteps follow the tags of the unit shown.
 * The tags are copied once at construction, so later tag changes do not reach an existing avatar.
 */
#include "engine/overworld/unit_footstep_avatar.h"

#include <algorithm>

#include "data/database/database.h"
#include "engine/objects/overworld/overworld_entity_object.h"
#include "engine/objects/unit_object.h"

namespace qv {

namespace {

// The live unit's tags win over its database prefab's; with neither, the list is empty.
std::vector<std::string> shown_unit_tags(const OverworldEntityObject& entity) {
  if (const auto& unit = entity.shown_unit_object()) return unit->tags();
  if (const UnitPrefab* prefab = db().units.get(entity.shown_unit_nid())) return prefab->tags;
  return {};
}

}  // namespace

bool UnitFootstepAvatar::Tags::has_tag(std::string_view tag) const {
  return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

// sound_ is built from tags_, so tags_ must stay declared first.
UnitFootstepAvatar::UnitFootstepAvatar(const OverworldEntityObject& entity)
    : tags_(shown_unit_tags(entity)), sound_(tags_) {}

void attach_footstep_avatar(OverworldEntityObject& entity) {
  if (!entity.avatar()) entity.set_avatar(std::make_unique<UnitFootstepAvatar>(entity));
}

}  // namespace qv
