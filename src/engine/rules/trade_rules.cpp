#include "engine/rules/trade_rules.h"

#include "engine/component_system/item_system.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"

namespace qv {

bool check_trade(ItemObject* item1, UnitObject* owner1, ItemObject* item2, UnitObject* owner2) {
  if (item1 == item2) return false;
  if (owner1 == owner2) return true;
  if (item1 && !item_system::tradeable(owner1, item1)) return false;
  if (item2 && !item_system::tradeable(owner2, item2)) return false;
  if (item1 && item2 && item_system::is_accessory(owner1, item1) == item_system::is_accessory(owner2, item2))
    return true;
  // Each item needs room of its kind with its new owner (the convoy always
  // has room).
  if (item1 && owner2 && inventory_full(*owner2, *item1)) return false;
  if (item2 && owner1 && inventory_full(*owner1, *item2)) return false;
  return true;
}

}  // namespace qv
