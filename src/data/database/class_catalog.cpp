/*
 * Builds a new class from the database's current stats, weapon types and movement groups, so each
 * of them has an entry from the start.
 */
#include "data/database/class_catalog.h"

#include "data/database/database.h"
#include "utilities/text_utils.h"

namespace qv {

Klass& ClassCatalog::create_new(const Database& db) {
  Klass klass;
  klass.nid = klass.name = get_next_name("New Class", keys());
  const std::vector<std::string>& unit_types = db.mcost.get_unit_types();
  if (!unit_types.empty()) klass.movement_group = unit_types.front();
  for (const StatPrefab& stat : db.stats) {
    for (StatMap* stats : {&klass.bases, &klass.growths, &klass.growth_bonus, &klass.promotion})
      stats->set(stat.nid, 0);
    klass.max_stats.set(stat.nid, stat.maximum);
  }
  for (const WeaponType& weapon : db.weapons) klass.wexp_gain.set(weapon.nid, WeaponCatalog::default_gain());
  // Copied before the move, because klass may no longer hold its nid when the lookup needs it.
  const std::string nid = klass.nid;
  append(std::move(klass));
  return *get(nid);
}

}  // namespace qv
