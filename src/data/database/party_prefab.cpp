/*
 * Adds a party under an unused name, with that one text as both nid and name.
 */
#include "data/database/party_prefab.h"

#include "utilities/text_utils.h"

namespace qv {

PartyPrefab& PartyCatalog::create_new(std::string leader) {
  const std::string nid = get_next_name("New Party", keys());
  append(PartyPrefab(nid, nid, std::move(leader)));
  return *values().back();
}

}  // namespace qv
