#pragma once
// ClassCatalog: the classes, with their editor categories.

#include "utilities/categories.h"
#include "data/database/klass.h"

namespace qv {

class ClassCatalog : public CategorizedCatalog<Klass> {};

}  // namespace qv
