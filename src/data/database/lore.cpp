/*
 * Creates codex entries under a free nid and hands back the catalog's stored entry.
 */
#include "data/database/lore.h"

#include "utilities/text_utils.h"

namespace qv {

Lore& LoreCatalog::create_new() {
  const std::string nid = get_next_name("New Lore", keys());
  Lore lore;
  lore.nid = lore.name = lore.title = nid;
  append(std::move(lore));
  // The local entry was moved from, so the stored one is returned.
  return *get(nid);
}

}  // namespace qv
