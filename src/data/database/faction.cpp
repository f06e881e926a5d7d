/*
 * Makes new factions, one free name serving as both nid and name.
 */
#include "data/database/faction.h"

#include "utilities/text_utils.h"

namespace qv {

Faction& FactionCatalog::create_new() {
  const std::string nid = get_next_name("New Faction", keys());
  append(Faction(nid, nid));
  return *values().back();
}

}  // namespace qv
