#pragma once
// The targets of one combat, as four parallel lists with one element per
// (item, aimed position) pair: the item used, the position aimed at (none
// for an item used without a target tile), the main target that position
// resolves to (none for a splash-only aim) and the splash tiles around it.

#include <memory>
#include <optional>
#include <vector>

#include "utilities/types.h"

namespace qv {

class ItemObject;

struct CombatEntries {
  std::vector<std::shared_ptr<ItemObject>> items;
  std::vector<std::optional<Point>> positions;
  std::vector<std::optional<Point>> main_targets;
  std::vector<std::vector<Point>> splashes;

  std::size_t size() const { return items.size(); }
};

}  // namespace qv
