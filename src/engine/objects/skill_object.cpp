/*
 * Creates skills from database records or saves. Both the parent's child link and the components
 * need care: a save stores the child as a uid, and restore brings back only that uid, leaving the
 * pointer null until linking.
 */
#include "engine/objects/skill_object.h"

#include "data/database/database.h"
#include "utilities/saved_dict.h"

namespace qv {

SkillObject::SkillObject(NID nid_, std::string name_, std::string desc_, std::optional<NID> icon_nid_,
                         Point icon_index_, Data<SkillComponent> components_)
    : ComponentObject(std::move(nid_), std::move(name_), std::move(desc_), std::move(icon_nid_), icon_index_,
                      std::move(components_)) {
  // Done in the body, once the base holds the components.
  point_components_at(this);
}

std::shared_ptr<SkillObject> SkillObject::from_prefab(const SkillPrefab& prefab, const Value& component_data) {
  Data<SkillComponent> components;
  // Stored pairs replace the record's components entirely, with no merging; an empty list or None
  // falls back to the record.
  if (component_data.is_sequence() && component_data.size() > 0)
    append_restored(components, component_data, true);
  else
    append_restored(components, prefab.components, true);
  return std::make_shared<SkillObject>(prefab.nid, prefab.name, prefab.desc, prefab.icon_nid, prefab.icon_index,
                                       std::move(components));
}

// A live child's uid wins over subskill_uid. The fallback keeps the link when a restored skill is
// saved again before linking.
Value SkillObject::save() const {
  return Value::dict({
      {"uid", uid},
      {"nid", nid},
      {"owner_nid", FieldCodec<std::optional<NID>>::save(owner_nid)},
      {"data", data},
      {"initiator_nid", FieldCodec<std::optional<NID>>::save(initiator_nid)},
      {"subskill", FieldCodec<std::optional<UID>>::save(subskill ? subskill->uid : subskill_uid)},
      {"components", save_components()},
  });
}

std::shared_ptr<SkillObject> SkillObject::restore(const Value& dat) {
  auto [skill, prefab] = restore_from_record(dat, db().skills, "a skill");
  skill->initiator_nid = saved_value_or<std::optional<NID>>(dat, "initiator_nid", std::nullopt);
  skill->subskill_uid = saved_value_or<std::optional<UID>>(dat, "subskill", std::nullopt);
  return skill;
}

}  // namespace qv
