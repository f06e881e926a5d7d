#pragma once
// ItemMover: how the convoy rules move an item between units and the
// convoy. Each operation is one reversible item action of the same name;
// the engine's mover (ActionItemMover) hands those actions to the runner.
// Items are taken by value: a caller may pass an element of an inventory
// or of the convoy that the move itself changes.

#include <memory>

namespace qv {

class ConvoyParty;
class ItemObject;
class UnitObject;

class ItemMover {
 public:
  using ItemPtr = std::shared_ptr<ItemObject>;
  virtual ~ItemMover() = default;

  // TakeItemFromConvoy: out of the convoy, into the unit's inventory.
  virtual void take_item_from_convoy(UnitObject& unit, ItemPtr item) = 0;
  // MoveItem: from the owner's inventory into the unit's.
  virtual void move_item(UnitObject& owner, UnitObject& unit, ItemPtr item) = 0;
  // StoreItem: out of the unit's inventory, to the end of the convoy.
  virtual void store_item(UnitObject& unit, ItemPtr item) = 0;
  // TradeItem: the two items swap units, each taking the other's place; an
  // absent item leaves the other at the end of its new inventory.
  virtual void trade_item(UnitObject& unit1, UnitObject& unit2, ItemPtr item1, ItemPtr item2) = 0;
  // TradeItemWithConvoy: the unit's item goes to the end of the convoy and
  // the convoy item takes its place in the inventory.
  virtual void trade_item_with_convoy(UnitObject& unit, ItemPtr convoy_item, ItemPtr unit_item) = 0;
};

}  // namespace qv
