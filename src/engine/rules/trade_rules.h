#pragma once
// Whether two entries of a trade may swap places. An entry is an item or
// an empty slot (null); its owner is the unit whose list holds it, or null
// for the convoy. Rearranging one inventory is always allowed; an
// untradeable item never leaves its owner; an item goes to another owner
// only when that owner has room of its kind (accessory or not), so an
// accessory is exchanged for a non-accessory only with room on both sides.

namespace qv {

class ItemObject;
class UnitObject;

bool check_trade(ItemObject* item1, UnitObject* owner1, ItemObject* item2, UnitObject* owner2);

}  // namespace qv
