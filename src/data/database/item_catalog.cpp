/*
 * Makes blank items; append puts the new one last, so size() - 1 finds it.
 */
#include "data/database/item_catalog.h"

#include "utilities/text_utils.h"

namespace qv {

ItemPrefab& ItemCatalog::create_new() {
  const std::string nid = get_next_name("New Item", keys());
  append(std::make_shared<ItemPrefab>(nid, nid, ""));
  return (*this)[size() - 1];
}

}  // namespace qv
