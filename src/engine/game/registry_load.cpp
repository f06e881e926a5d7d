/*
 * Sets a loaded game's registries going again: link_restored_objects turns the uids kept in saved
 * items and skills back into pointers, and set_next_uids moves both uid counters past what is
 * registered. Both read the registries as they stand, so every item and skill must already be in
 * them.
 */
#include "engine/game/registry_load.h"

#include <algorithm>

#include "engine/game/game_registries.h"
#include "utilities/logging.h"

namespace qv {

namespace {

template <typename Registry>
UID next_uid_after(const Registry& registry) {
  UID highest = 0;
  for (const auto& [uid, _] : registry) highest = std::max(highest, uid);
  // The 100 is for an empty registry only: uids 3 and 7 give 8, not 100.
  return registry.empty() ? 100 : highest + 1;
}

}  // namespace

void set_next_uids(const GameRegistries& registries) {
  const UID next_item = next_uid_after(registries.item_registry);
  QV_INFO("Setting next item uid: {}", next_item);
  ItemObject::set_next_uid(next_item);
  const UID next_skill = next_uid_after(registries.skill_registry);
  QV_INFO("Setting next skill uid: {}", next_skill);
  SkillObject::set_next_uid(next_skill);
}

void link_restored_objects(GameRegistries& registries) {
  for (const auto& [uid, item] : registries.item_registry) {
    // Cleared first, so that linking again does not list a sub-item twice.
    item->subitems.clear();
    for (UID subitem_uid : item->subitem_uids) {
      const std::shared_ptr<ItemObject> subitem = registries.get_item(subitem_uid);
      // An item that names itself is skipped like a missing uid, so none becomes its own parent.
      if (!subitem || subitem == item) {
        QV_ERROR("{} names sub-item {}, which the save does not hold", item->str(), subitem_uid);
        continue;
      }
      item->subitems.push_back(subitem);
      subitem->point_components_at(item.get());
      subitem->parent_item = item;
    }
    if (item->command_item_uid) {
      if (const std::shared_ptr<ItemObject> command = registries.get_item(*item->command_item_uid)) {
        command->point_components_at(item.get());
        item->command_item = command;
      } else {
        QV_ERROR("{} names command item {}, which the save does not hold", item->str(), *item->command_item_uid);
      }
    }
  }
  for (const auto& [uid, skill] : registries.skill_registry) {
    // Most of the link is optional: a skill without a child uid is left as it was restored.
    if (!skill->subskill_uid) continue;
    if (const std::shared_ptr<SkillObject> child = registries.get_skill(*skill->subskill_uid)) {
      skill->subskill = child;
      child->parent_skill = skill;
    } else {
      QV_ERROR("{} names child skill {}, which the save does not hold", skill->str(), *skill->subskill_uid);
    }
  }
}

}  // namespace qv
