/*
 * Creates an AI group from its database record or a saved dict, and collects distinct unit nids
 * until enough have reported.
 */
#include "engine/objects/ai_group_object.h"

#include <algorithm>

#include "data/database/ai_group.h"
#include "utilities/saved_dict.h"

namespace qv {

std::shared_ptr<AIGroupObject> AIGroupObject::from_prefab(const AIGroup& prefab) {
  auto group = std::make_shared<AIGroupObject>();
  group->nid = prefab.nid;
  group->trigger_threshold = prefab.trigger_threshold;
  return group;
}

bool AIGroupObject::trigger(const NID& unit_nid, int num_units_in_group) {
  triggered.insert(unit_nid);
  // With a threshold of 3 but 2 units in the group, the second distinct unit answers true. Repeats
  // from one unit add nothing to the set, and `active` is left unchanged here.
  return static_cast<int>(triggered.size()) >= std::min(trigger_threshold, num_units_in_group);
}

Value AIGroupObject::save() const {
  return Value::dict({{"nid", nid}, {"trigger_threshold", trigger_threshold}, {"active", active}});
}

std::shared_ptr<AIGroupObject> AIGroupObject::restore(const Value& s_dict) {
  auto group = std::make_shared<AIGroupObject>();
  group->nid = saved_value<NID>(s_dict, "nid");
  group->trigger_threshold = saved_value<int>(s_dict, "trigger_threshold");
  group->active = saved_value<bool>(s_dict, "active");
  return group;
}

}  // namespace qv
