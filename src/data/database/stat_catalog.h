#pragma once
// StatCatalog: the stats, in the order in which they are listed everywhere.

#include <vector>

#include "data/database/stat_prefab.h"
#include "utilities/data.h"

namespace qv {

class StatCatalog : public Data<StatPrefab> {
 public:
  // Appends a stat named by the next free name from "New Stat" and returns it.
  StatPrefab& add_new_default();
  // The stats not marked hidden, in catalog order.
  std::vector<const StatPrefab*> get_visible_stats() const;
};

}  // namespace qv
