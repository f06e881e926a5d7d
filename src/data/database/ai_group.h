#pragma once
// AIGroup: units of a level that wake up together. Stored per level.

#include <string>
#include <utility>

#include "utilities/data.h"
#include "utilities/prefab.h"

namespace qv {

struct AIGroup : Prefab<AIGroup> {
  std::string nid;
  // How many of the group's units must find a target before the whole group
  // acts (the run-time group caps it at its size).
  int trigger_threshold = 0;

  AIGroup() = default;
  AIGroup(std::string nid_, int threshold) : nid(std::move(nid_)), trigger_threshold(threshold) {}

  static constexpr auto fields() {
    return std::tuple{field("nid", &AIGroup::nid), field("trigger_threshold", &AIGroup::trigger_threshold)};
  }
};

using AIGroupCatalog = Data<AIGroup>;

}  // namespace qv
