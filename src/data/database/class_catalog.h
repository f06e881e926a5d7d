#pragma once
// ClassCatalog: the classes, with their editor categories.

#include "data/database/categories.h"
#include "data/database/klass.h"

namespace qv {

class ClassCatalog : public CategorizedCatalog<Klass> {};

}  // namespace qv
