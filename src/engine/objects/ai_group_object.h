#pragma once
// AIGroupObject: a level's AI group in play. Its units wake together once
// enough of them have found something to do in one AI phase.

#include <memory>
#include <set>
#include <string>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

struct AIGroup;

struct AIGroupObject {
  NID nid;
  int trigger_threshold = 1;
  // The group has fired.
  bool active = false;
  // The units that tried to act this AI phase; never saved.
  std::set<NID> triggered;

  static std::shared_ptr<AIGroupObject> from_prefab(const AIGroup& prefab);

  // Records that the unit tried to act; whether the distinct units that did
  // reach the smaller of the threshold and the group's size.
  bool trigger(const NID& unit_nid, int num_units_in_group);
  // The end of an AI phase.
  void clear() { triggered.clear(); }

  // nid, trigger_threshold, active.
  Value save() const;
  // All three keys are required; `triggered` starts empty.
  static std::shared_ptr<AIGroupObject> restore(const Value& s_dict);
};

}  // namespace qv
