#pragma once
// ItemCatalog: the item records, with their editor categories.

#include "utilities/categories.h"
#include "data/database/component_prefab.h"

namespace qv {

class ItemCatalog : public CategorizedCatalog<ItemPrefab> {
 public:
  // Appends an item whose nid and name are the next free name from
  // "New Item", with no description or components, and returns it.
  ItemPrefab& create_new();
};

}  // namespace qv
