#include "engine/component_system/item_system.h"

namespace qv::item_system {

int stat_change(const UnitObject&, const ItemObject&, std::string_view) { return 0; }

NidMap<int> stat_change_contribution(const UnitObject&, const ItemObject&, std::string_view) { return {}; }

void init(ItemObject&) {}

}  // namespace qv::item_system
