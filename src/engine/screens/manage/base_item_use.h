#pragma once
// Using an item outside battle, as the item screens of the preparation and
// the base do. An item that acts on another item first asks which one:
// the unit is handed over as "target" and the item as "item", and
// "item_targeting" is pushed above the screen; the use then happens when
// that screen is back on top. Any other item is used at once, with no
// target tile. Either way the unit counts as having traded.

#include <memory>

namespace qv {

class GameContext;
class ItemObject;
class UnitObject;

// True when the item waits for its target item: the caller keeps that in
// mind and calls finish_item_use_in_base when it is on top again.
bool use_item_in_base(GameContext& context, const std::shared_ptr<UnitObject>& unit,
                      const std::shared_ptr<ItemObject>& item);

// After the target item was chosen: when the item handed over as "item"
// carries a "target_item", the unit uses it; true then (the combat is
// pushed, and the caller asks for a repeat frame). A cancelled or empty
// choice uses nothing.
bool finish_item_use_in_base(GameContext& context, const std::shared_ptr<UnitObject>& unit);

}  // namespace qv
