#pragma once
// ItemMover: how the convoy rules move an item between units and the
// convoy. Each operation is one reversible item action of the same name;
// until those actions exist, DirectItemMover applies the move at once and
// records it, and callers stay the same when the actions replace it.

#include <memory>
#include <string>
#include <vector>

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

// Items are taken by value: a caller may pass an element of an inventory
// or of the convoy that the move itself changes.
//
// Applies each move directly to the inventories and the party's convoy,
// and keeps a line per move: "<Action>(<unit nids>, <item nid uid>...)".
class DirectItemMover final : public ItemMover {
 public:
  explicit DirectItemMover(ConvoyParty& party) : party_(party) {}

  void take_item_from_convoy(UnitObject& unit, ItemPtr item) override;
  void move_item(UnitObject& owner, UnitObject& unit, ItemPtr item) override;
  void store_item(UnitObject& unit, ItemPtr item) override;
  void trade_item(UnitObject& unit1, UnitObject& unit2, ItemPtr item1, ItemPtr item2) override;
  void trade_item_with_convoy(UnitObject& unit, ItemPtr convoy_item, ItemPtr unit_item) override;

  const std::vector<std::string>& moves() const { return moves_; }

 private:
  ConvoyParty& party_;
  std::vector<std::string> moves_;
};

}  // namespace qv
