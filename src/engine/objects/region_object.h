#pragma once
// RegionObject: a region of the current level in play: the level record's
// region with the free `data` dictionary that events and components keep.

#include <string>
#include <utility>

#include "data/database/region.h"
#include "utilities/value.h"

namespace qv {

struct RegionObject : Region {
  Value data = Value::dict();

  RegionObject() = default;
  explicit RegionObject(std::string nid_) : Region(std::move(nid_)) {}
};

}  // namespace qv
