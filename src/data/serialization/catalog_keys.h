#pragma once
// The fixed key lists of a project folder, for its readers and writers:
// the database keys, the resource kinds and the category suffix. Each list
// is declared once, beside the catalogs it names.

#include "data/database/database_keys.h"
#include "data/resources/resource_kinds.h"
#include "utilities/categories.h"
