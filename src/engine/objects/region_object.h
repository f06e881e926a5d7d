#pragma once
// RegionObject: a region of the current level in play: the level record's
// region with the free `data` dictionary that events and components keep.

#include <memory>
#include <string>
#include <utility>

#include "data/database/region.h"
#include "utilities/value.h"

namespace qv {

struct RegionObject : Region {
  Value data = Value::dict();

  RegionObject() = default;
  explicit RegionObject(std::string nid_) : Region(std::move(nid_)) {}

  // Every member of the level's region record; `data` empty.
  static std::shared_ptr<RegionObject> from_prefab(const Region& prefab);

  // The region's keys in record order, then `data`.
  Value save() const;
  // Every key is required but `hide_time` (false), `highlight` (nothing)
  // and `data` (an empty dictionary: saves written before regions kept
  // data restore as fresh regions). Throws RecordError naming the key.
  static std::shared_ptr<RegionObject> restore(const Value& dat);
};

}  // namespace qv
