#include "engine/rules/item_funcs.h"

#include "data/database/database.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// Whether the item, or an item it is a sub-item of, is made from that
// record: a record that lists itself, directly or further down, would
// otherwise make sub-items without end.
bool holds_itself(const ItemObject& item, const NID& subitem_nid) {
  if (item.nid == subitem_nid) return true;
  for (std::shared_ptr<ItemObject> holder = item.parent_item.lock(); holder; holder = holder->parent_item.lock())
    if (holder->nid == subitem_nid) return true;
  return false;
}

}  // namespace

std::shared_ptr<ItemObject> create_item(const UnitObject* unit, const NID& item_nid, bool droppable,
                                        const std::shared_ptr<ItemObject>& parent, bool assign_ownership) {
  const ItemPrefab* prefab = db().items.get(item_nid);
  if (!prefab) {
    QV_ERROR("Couldn't find {}", item_nid);
    return nullptr;
  }
  std::shared_ptr<ItemObject> item = ItemObject::from_prefab(*prefab);
  if (unit && assign_ownership) item->owner_nid = unit->nid;
  item_system::init(*item);

  if (parent) {
    item->point_components_at(parent.get());
    if (assign_ownership) {
      parent->subitem_uids.push_back(item->uid);
      parent->subitems.push_back(item);
      item->parent_item = parent;
    }
  } else {
    item->droppable = droppable;
  }

  const ItemComponent* holder = item->component("multi_item");
  if (!holder) holder = item->component("sequence_item");
  if (holder && holder->value().is_sequence()) {
    // Copied: making a sub-item must not read a list it could change.
    const Value subitem_nids = holder->value();
    for (const Value& subitem_nid : subitem_nids.items()) {
      if (holds_itself(*item, subitem_nid.str())) {
        QV_ERROR("{} cannot hold {}: an item cannot be a sub-item of itself", item->nid, subitem_nid.str());
        continue;
      }
      create_item(unit, subitem_nid.str(), false, item, true);
    }
  }
  return item;
}

std::vector<std::shared_ptr<ItemObject>> create_items(const UnitObject* unit, std::span<const ItemEntry> entries) {
  std::vector<std::shared_ptr<ItemObject>> items;
  for (const ItemEntry& entry : entries) {
    if (std::shared_ptr<ItemObject> item = create_item(unit, entry.nid, entry.droppable))
      items.push_back(std::move(item));
    else
      QV_ERROR("Cannot find item with nid {}", entry.nid);
  }
  return items;
}

std::shared_ptr<SkillObject> create_skill(const UnitObject* unit, const NID& skill_nid) {
  const SkillPrefab* prefab = db().skills.get(skill_nid);
  if (!prefab) {
    QV_ERROR("Couldn't find skill {}", skill_nid);
    return nullptr;
  }
  std::shared_ptr<SkillObject> skill = SkillObject::from_prefab(*prefab);
  if (unit) skill->owner_nid = unit->nid;
  skill_system::init(*skill);

  if (const SkillComponent* aura = skill->component("aura")) {
    const NID child_nid = aura->value().str();
    if (const SkillPrefab* child_prefab = db().skills.get(child_nid)) {
      std::shared_ptr<SkillObject> child = SkillObject::from_prefab(*child_prefab);
      skill_system::init(*child);
      skill->subskill_uid = child->uid;
      child->parent_skill = skill;
      skill->subskill = std::move(child);
    } else {
      QV_ERROR("Couldn't find skill {}", child_nid);
    }
  }
  return skill;
}

std::vector<std::shared_ptr<SkillObject>> create_skills(const UnitObject* unit, std::span<const NID> skill_nids) {
  std::vector<std::shared_ptr<SkillObject>> skills;
  for (const NID& nid : skill_nids)
    if (std::shared_ptr<SkillObject> skill = create_skill(unit, nid)) skills.push_back(std::move(skill));
  return skills;
}

}  // namespace qv
