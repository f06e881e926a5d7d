#pragma once
// UnitGroup: units of a level that scripts place and move together, with a
// position for each.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "utilities/data.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

struct UnitGroup {
  std::string nid;
  std::vector<std::string> units;
  std::vector<std::pair<std::string, Point>> positions;  // by unit nid, in order

  std::optional<Point> position_of(const std::string& unit_nid) const;
  void set_position(const std::string& unit_nid, Point position);

  // Drops the unit and its position.
  void remove(const std::string& unit_nid);
  // Replaces the unit and moves its position to the new nid.
  void swap(const std::string& old_nid, const std::string& new_nid);

  // {nid, units, positions: {unit nid: [x, y]}}.
  Value save() const;
  // All three keys must be present; empty and null unit entries are dropped.
  static UnitGroup restore(const Value& stored);
  // The run-time copy a level makes: the units less empty entries.
  static UnitGroup from_prefab(const UnitGroup& group);
};

using UnitGroupCatalog = Data<UnitGroup>;

}  // namespace qv
