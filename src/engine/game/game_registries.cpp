/*
 * Keeps the live objects of a playthrough findable by key, and keeps nested objects in step with
 * their owners. Registering a unit in full passes its items and skills on to their own
 * registration, where an item brings its whole tree of children along and a skill its child skill.
 * Lookups hand out shared pointers, null for an unknown key. Two callbacks kept in the model seams
 * link this to records outside the playthrough: one is told of each unit before it is stored, the
 * other is run by callers once a batch of units is in.
 */
#include "engine/game/game_registries.h"

#include <type_traits>
#include <unordered_set>

#include "engine/game/cross_save_checkpoint.h"
#include "engine/game/model_seams.h"
#include "utilities/log_threshold.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// Returns a copy of the stored pointer, so the object stays alive for the caller even if it is
// unregistered meanwhile. The stored type must accept nullptr, which rules out the terrain status
// registry with its plain uids.
template <typename Registry, typename Key>
auto registered(const Registry& registry, const Key& key) -> std::remove_cvref_t<decltype(*registry.find(key))> {
  const auto* found = registry.find(key);
  return found ? *found : nullptr;
}

// Visits the sub-items and the command item of an item, and theirs, each
// once, depth first: a damaged save cannot send the walk round in circles.
// `seen` holds the uids visited already (the item's own among them).
template <typename Visit>
void walk_item_children(const ItemObject& item, std::unordered_set<UID>& seen, const Visit& visit) {
  const auto step = [&](const std::shared_ptr<ItemObject>& child) {
    // The uid is marked before the visit and the descent, so a chain such as 1 -> 2 -> 1 ends when
    // it gets back to 1.
    if (!seen.insert(child->uid).second) return;
    visit(child);
    walk_item_children(*child, seen, visit);
  };
  for (const std::shared_ptr<ItemObject>& subitem : item.subitems) step(subitem);
  if (item.command_item) step(item.command_item);
}

// Installing and calling go through this one reference, so both see the same hook.
std::function<void(const NID&)>& unit_registered_hook() { return model_seams().unit_registered_hook; }

}  // namespace

void install_unit_registered_hook(std::function<void(const NID&)> hook) { unit_registered_hook() = std::move(hook); }

void install_cross_save_checkpoint(std::function<void()> checkpoint) {
  model_seams().cross_save_checkpoint = std::move(checkpoint);
}

void cross_save_checkpoint() {
  // An empty function means no checkpoint is installed, and the call does nothing.
  if (const auto& checkpoint = model_seams().cross_save_checkpoint) checkpoint();
}

void GameRegistries::register_unit(std::shared_ptr<UnitObject> unit) {
  QV_DEBUG("Registering unit {} as {}", unit->str(), unit->nid);
  // Pointers are compared, so registering the same object again is silent.
  if (const std::shared_ptr<UnitObject> held = get_unit(unit->nid); held && held != unit)
    QV_WARNING("Registering unit {} replaces another unit object of the same nid: {}", unit->nid, held->str());
  if (const auto& hook = unit_registered_hook()) hook(unit->nid);
  // Copied first, because the pointer is moved away in the same call that needs the key.
  const NID nid = unit->nid;
  unit_registry.put(nid, std::move(unit));
}

void GameRegistries::unregister_unit(const UnitObject& unit) {
  if (!unit_registry.contains(unit.nid)) {
    QV_WARNING("Cannot unregister unit {}: no unit of that nid is registered", unit.nid);
    return;
  }
  QV_DEBUG("Unregistering unit {} as {}", unit.str(), unit.nid);
  unit_registry.erase(unit.nid);
}

void GameRegistries::register_item(std::shared_ptr<ItemObject> item) {
  const auto register_one = [this](const std::shared_ptr<ItemObject>& each) {
    // Checked beforehand so the item's text is not built for a message nobody wants.
    if (log_wanted(LogLevel::Debug)) QV_DEBUG("Registering item {} as {}", each->str(), each->uid);
    item_registry.put(each->uid, each);
  };
  register_one(item);
  // A plain item has no children to walk, so the set is not built for it.
  if (item->subitems.empty() && !item->command_item) return;
  std::unordered_set<UID> seen{item->uid};
  walk_item_children(*item, seen, register_one);
}

void GameRegistries::unregister_item(const ItemObject& item) {
  if (!item_registry.contains(item.uid)) {
    QV_WARNING("Cannot unregister item {}: no item of that uid is registered", item.str());
    return;
  }
  const auto unregister_one = [this](const ItemObject& each) {
    QV_DEBUG("Unregistering item {} as {}", each.str(), each.uid);
    item_registry.erase(each.uid);
  };
  unregister_one(item);
  // The same walk as in register_item, seeded with the item's own uid, so the same children are
  // removed.
  std::unordered_set<UID> seen{item.uid};
  walk_item_children(item, seen, [&](const std::shared_ptr<ItemObject>& each) { unregister_one(*each); });
}

void GameRegistries::register_skill(std::shared_ptr<SkillObject> skill) {
  QV_DEBUG("Registering skill {} as {}", skill->str(), skill->uid);
  // One level deep: a child skill of the child is not followed, here or in unregister_skill.
  if (skill->subskill) skill_registry.put(skill->subskill->uid, skill->subskill);
  const UID uid = skill->uid;
  skill_registry.put(uid, std::move(skill));
}

void GameRegistries::unregister_skill(const SkillObject& skill) {
  if (!skill_registry.contains(skill.uid)) {
    QV_WARNING("Cannot unregister skill {}: no skill of that uid is registered", skill.str());
    return;
  }
  QV_DEBUG("Unregistering skill {} as {}", skill.str(), skill.uid);
  skill_registry.erase(skill.uid);
  if (skill.subskill) skill_registry.erase(skill.subskill->uid);
}

// Stores just the uid, so the skill must be registered on its own for get_skill() to find it.
void GameRegistries::register_terrain_status(const TerrainStatusKey& key, UID skill_uid) {
  QV_DEBUG("Registering terrain status {}", skill_uid);
  terrain_status_registry.put(key, skill_uid);
}

void GameRegistries::register_region(std::shared_ptr<RegionObject> region) {
  QV_DEBUG("Registering region {}", region->nid);
  const NID nid = region->nid;
  region_registry.put(nid, std::move(region));
}

// Covers what the unit holds at this moment; items or skills gained later need registering
// themselves.
void GameRegistries::full_register(const std::shared_ptr<UnitObject>& unit) {
  register_unit(unit);
  for (const std::shared_ptr<ItemObject>& item : unit->items) register_item(item);
  for (const std::shared_ptr<SkillObject>& skill : unit->all_skills()) register_skill(skill);
}

std::shared_ptr<UnitObject> GameRegistries::get_unit(const NID& nid) const { return registered(unit_registry, nid); }

std::shared_ptr<ItemObject> GameRegistries::get_item(UID uid) const { return registered(item_registry, uid); }

std::shared_ptr<SkillObject> GameRegistries::get_skill(UID uid) const { return registered(skill_registry, uid); }

std::shared_ptr<RegionObject> GameRegistries::get_region(const NID& nid) const {
  return registered(region_registry, nid);
}

// A copy of the list, so callers can register or unregister units while they loop over it.
std::vector<std::shared_ptr<UnitObject>> GameRegistries::units() const {
  std::vector<std::shared_ptr<UnitObject>> out;
  out.reserve(unit_registry.size());
  for (const auto& [_, unit] : unit_registry) out.push_back(unit);
  return out;
}

std::vector<std::shared_ptr<RegionObject>> GameRegistries::regions() const {
  std::vector<std::shared_ptr<RegionObject>> out;
  out.reserve(region_registry.size());
  for (const auto& [_, region] : region_registry) out.push_back(region);
  return out;
}

}  // namespace qv
