#pragma once
// ClassCatalog: the classes, with their editor categories.

#include "data/database/klass.h"
#include "utilities/categories.h"

namespace qv {

class Database;

class ClassCatalog : public CategorizedCatalog<Klass> {
 public:
  // Appends a class whose nid and name are the next free name from
  // "New Class": tier 1, the first unit type of the movement cost grid, no
  // promotions, tags or skills, maximum level 20, 0 bases, growths, growth
  // bonuses and promotion gains and each stat's maximum as its cap for
  // every stat of `db`, and the weapon catalog's default gain (not usable,
  // 0) for every weapon type; returns it.
  Klass& create_new(const Database& db);
};

}  // namespace qv
