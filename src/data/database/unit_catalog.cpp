/*
 * Seeds a new unit from the database, so that each stat and weapon type listed there has an entry
 * in it.
 */
#include "data/database/unit_catalog.h"

#include "data/database/database.h"
#include "utilities/text_utils.h"

namespace qv {

UnitPrefab& UnitCatalog::create_new(const Database& db) {
  UnitPrefab unit;
  unit.nid = get_next_name("New Unit", keys());
  unit.name = unit.nid;
  unit.desc = "";
  unit.variant = "";
  unit.level = 1;
  // With no classes in the database, klass stays unset.
  if (!db.classes.empty()) unit.klass = db.classes[0].nid;
  for (const StatPrefab& stat : db.stats) {
    unit.bases.set(stat.nid, 0);
    unit.growths.set(stat.nid, 0);
  }
  for (const WeaponType& weapon : db.weapons) unit.wexp_gain.set(weapon.nid, WeaponCatalog::default_gain());
  // Copied before the move below, after which unit.nid can no longer be relied on for the lookup.
  const std::string nid = unit.nid;
  append(std::move(unit));
  return *get(nid);
}

}  // namespace qv
