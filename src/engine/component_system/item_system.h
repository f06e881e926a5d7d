#pragma once
// Item hooks the run-time objects ask: each asks the item's components (and
// those the unit's skills lend to items) and combines their answers. Until
// the hook dispatch is built, each gives what it gives when no component
// answers.

#include <string_view>

#include "data/database/nid_map.h"

namespace qv {

class ItemObject;
class UnitObject;

namespace item_system {

// Sum of the stat's entries of the components' stat-change maps; 0 when none.
int stat_change(const UnitObject& unit, const ItemObject& item, std::string_view stat_nid);
// Item name to the summed non-zero amount that stat_change counts.
NidMap<int> stat_change_contribution(const UnitObject& unit, const ItemObject& item, std::string_view stat_nid);
// Lets each component set up the new item's data.
void init(ItemObject& item);

}  // namespace item_system

}  // namespace qv
