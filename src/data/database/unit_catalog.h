#pragma once
// UnitCatalog: the unique units, with their editor categories.

#include "data/database/unit_prefab.h"
#include "utilities/categories.h"

namespace qv {

class Database;

class UnitCatalog : public CategorizedCatalog<UnitPrefab> {
 public:
  // Appends a unit whose nid and name are the next free name from
  // "New Unit": empty description and variant, level 1, the first class of
  // `db`, 0 bases and growths for every stat, the weapon catalog's default
  // gain for every weapon type, the other fields at their defaults; returns
  // it.
  UnitPrefab& create_new(const Database& db);
};

}  // namespace qv
