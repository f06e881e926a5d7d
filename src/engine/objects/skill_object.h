#pragma once
// SkillObject: one skill held by one unit, made from a database skill
// record (see component_object.h for what it shares with items). An aura
// skill owns the child skill it spreads to the units around it; the child
// knows its parent without owning it.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/database/component.h"
#include "data/database/component_prefab.h"
#include "engine/objects/component_object.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class SkillObject final : public ComponentObject<SkillObject, SkillComponent> {
 public:
  static constexpr std::string_view kKindName = "Skill";
  static constexpr std::string_view kTypeName = "SkillObject";
  static constexpr std::string_view kTagsComponent = "skill_tags";

  SkillObject(NID nid, std::string name, std::string desc, std::optional<NID> icon_nid = std::nullopt,
              Point icon_index = {}, Data<SkillComponent> components = {});

  // The unit whose act gave the skill, when the giver named one.
  std::optional<NID> initiator_nid;
  std::shared_ptr<SkillObject> subskill;
  std::optional<UID> subskill_uid;
  std::weak_ptr<SkillObject> parent_skill;  // never saved

  // A new skill from a database record: with stored [nid, value] pairs (not
  // empty) those are its components, otherwise the record's.
  static std::shared_ptr<SkillObject> from_prefab(const SkillPrefab& prefab, const Value& component_data = {});

  // The save dictionary: uid, nid, owner_nid, data, initiator_nid, subskill
  // (uid or nothing), components (pairs).
  Value save() const;
  // Rebuilds a skill from its save dictionary; name and description come
  // from the database record. A record the database no longer has gives a
  // "Placeholder" skill without components. The child link is left to
  // link_restored_objects. Throws RecordError for a dictionary without a
  // uid or nid.
  static std::shared_ptr<SkillObject> restore(const Value& dat);
};

}  // namespace qv

template <>
struct std::hash<qv::SkillObject> {
  std::size_t operator()(const qv::SkillObject& skill) const noexcept { return std::hash<qv::UID>{}(skill.uid); }
};
