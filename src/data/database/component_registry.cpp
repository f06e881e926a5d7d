/*
 * Keeps the engine's and the script classes in two source lists and derives from them one sorted
 * list and a nid index. Every change to a source list ends in `rebuild`, so the derived pair is
 * never edited on its own. Making and restoring components both look up the class in the index and
 * leave the construction to it.
 */
#include "data/database/component_registry.h"

#include <algorithm>
#include <stdexcept>

#include "utilities/record_error.h"

namespace qv {

void ComponentRegistry::add_native(ComponentClassPtr klass) {
  if (klass->family() != family_)
    throw std::invalid_argument("component class " + klass->class_name() + " belongs to the other registry");
  native_.push_back(std::move(klass));
  rebuild();
}

void ComponentRegistry::set_script_classes(std::vector<ComponentClassPtr> classes) {
  // All classes are checked before any is stored, so a throw leaves the previous script classes
  // and the index in place.
  for (const ComponentClassPtr& klass : classes)
    if (klass->family() != family_)
      throw std::invalid_argument("component class " + klass->class_name() + " belongs to the other registry");
  script_ = std::move(classes);
  rebuild();
}

void ComponentRegistry::clear_native() {
  native_.clear();
  rebuild();
}

void ComponentRegistry::clear() {
  native_.clear();
  script_.clear();
  rebuild();
}

const ComponentClass* ComponentRegistry::find(std::string_view nid) const {
  const auto it = by_nid_.find(nid);
  return it == by_nid_.end() ? nullptr : it->second;
}

std::shared_ptr<Component> ComponentRegistry::make_component(std::string_view nid) const {
  const ComponentClass* klass = find(nid);
  return klass ? klass->make() : nullptr;
}

std::shared_ptr<Component> ComponentRegistry::make_restored(const Value& pair) const {
  // The size is tested before the first item is read, so an empty list is refused with
  // RecordError. An unknown nid is no error here: it gives null, and the caller decides what to
  // do.
  if (!(pair.is_list() || pair.is_tuple()) || pair.size() != 2 || !pair.items()[0].is_string())
    throw RecordError("expected a [nid, value] pair");
  const ComponentClass* klass = find(pair.items()[0].as_string());
  // Values are copied whole, so the component never shares a list with the
  // stored form it came from.
  return klass ? klass->make(pair.items()[1]) : nullptr;
}

void ComponentRegistry::rebuild() {
  ordered_ = native_;
  ordered_.insert(ordered_.end(), script_.begin(), script_.end());
  // The sort must be stable to keep engine classes before script classes within a group: positions
  // 4, 0, 4 become 0, 4, 4 with the two fours in their old order.
  std::stable_sort(ordered_.begin(), ordered_.end(), [](const ComponentClassPtr& a, const ComponentClassPtr& b) {
    return a->tag_position() < b->tag_position();
  });
  by_nid_.clear();
  // Later entries overwrite earlier ones, so for a shared nid the last class in sorted order wins,
  // which need not be the last one added. The index holds raw pointers that `ordered_` keeps
  // alive, so a pointer from `find` may dangle once a rebuild drops its class.
  for (const ComponentClassPtr& klass : ordered_) by_nid_[klass->nid()] = klass.get();
}

ItemComponentRegistry& get_item_components() {
  // Built on the first call, so code that registers classes during static initialisation finds a
  // ready registry.
  static ItemComponentRegistry registry;
  return registry;
}

SkillComponentRegistry& get_skill_components() {
  static SkillComponentRegistry registry;
  return registry;
}

const std::vector<std::pair<std::string, std::vector<std::string>>>& get_item_templates() {
  static const std::vector<std::pair<std::string, std::vector<std::string>>> templates = [] {
    const std::vector<std::string> weapon = {"weapon", "value", "target_enemy", "min_range", "max_range", "damage",
                                             "hit",    "crit",  "weight",       "level_exp", "weapon_type",
                                             "weapon_rank"};
    // The magic weapon set is a copy of the weapon set with "magic" at the end, so a nid added to
    // `weapon` reaches both.
    std::vector<std::string> magic_weapon = weapon;
    magic_weapon.push_back("magic");
    return std::vector<std::pair<std::string, std::vector<std::string>>>{
        {"Weapon Template", weapon},
        {"Magic Weapon Template", magic_weapon},
        {"Spell Template", {"spell", "value", "min_range", "max_range", "weapon_type", "weapon_rank", "magic"}},
        {"Usable Template", {"usable", "value", "target_ally", "uses"}},
    };
  }();
  return templates;
}

}  // namespace qv
