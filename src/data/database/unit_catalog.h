#pragma once
// UnitCatalog: the unique units, with their editor categories.

#include "utilities/categories.h"
#include "data/database/unit_prefab.h"

namespace qv {

class UnitCatalog : public CategorizedCatalog<UnitPrefab> {};

}  // namespace qv
