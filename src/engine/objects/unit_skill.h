#pragma once
// UnitSkill: one entry of a unit's skill list: the skill, what granted it
// and the kind of grantor. The source is a text nid, a skill uid, an (x, y)
// tile, or nothing, as the granting code records it.

#include <memory>

#include "engine/objects/skill_object.h"
#include "engine/objects/source_type.h"
#include "utilities/value.h"

namespace qv {

struct UnitSkill {
  std::shared_ptr<SkillObject> skill_obj;
  Value source;
  SourceType source_type = SourceType::DEFAULT;

  SkillObject& get() const { return *skill_obj; }

  // Same skill (by uid), same source, same kind.
  friend bool operator==(const UnitSkill& a, const UnitSkill& b) {
    return a.skill_obj->uid == b.skill_obj->uid && a.source == b.source && a.source_type == b.source_type;
  }
};

}  // namespace qv
