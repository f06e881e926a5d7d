#pragma once
// StatCatalog: the stats, in the order in which they are listed everywhere.

#include <vector>

#include "data/database/stat_prefab.h"
#include "utilities/data.h"

namespace qv {

class Database;

class StatCatalog : public Data<StatPrefab> {
 public:
  // Appends a stat named by the next free name from "New Stat" and returns it.
  StatPrefab& add_new_default();
  // add_new_default, then gives the new stat a place in every class and
  // unit of `db`: 0 in each class's bases, growths, promotion gains and
  // growth bonuses and in each unit's bases, growths and cap modifiers
  // (where the stat is missing), and the stat's maximum as each class's cap.
  // Difficulty modes are left alone.
  StatPrefab& create_new(Database& db);
  // The stats not marked hidden, in catalog order.
  std::vector<const StatPrefab*> get_visible_stats() const;
};

}  // namespace qv
