/*
 * Carries out item moves between units and a convoy and keeps the text of the calls, so a test can
 * check what was asked for as well as where the items ended up. The overrides write their line
 * first, then change units through their own add, remove and insert methods and the convoy as a
 * plain vector. The party is held by reference and has to outlive the mover.
 */
#pragma once
// A test mover for the convoy rules: applies each move at once to the
// inventories and the installed party's convoy, and keeps a line per move:
// "<Action>(<unit nids>, <item nid uid>...)".

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/convoy_party.h"
#include "engine/rules/item_mover.h"

namespace qv::test {

class RecordingItemMover final : public ItemMover {
 public:
  explicit RecordingItemMover(ConvoyParty& party) : party_(party) {}

  void take_item_from_convoy(UnitObject& unit, ItemPtr item) override {
    moves_.push_back(fmt::format("TakeItemFromConvoy({}, {})", unit.nid, item_text(item)));
    erase_from(party_.convoy(), item);
    unit.add_item(item);
  }
  void move_item(UnitObject& owner, UnitObject& unit, ItemPtr item) override {
    moves_.push_back(fmt::format("MoveItem({}, {}, {})", owner.nid, unit.nid, item_text(item)));
    owner.remove_item(item);
    unit.add_item(item);
  }
  void store_item(UnitObject& unit, ItemPtr item) override {
    moves_.push_back(fmt::format("StoreItem({}, {})", unit.nid, item_text(item)));
    unit.remove_item(item);
    party_.convoy().push_back(item);
  }
  void trade_item(UnitObject& unit1, UnitObject& unit2, ItemPtr item1, ItemPtr item2) override {
    moves_.push_back(
        fmt::format("TradeItem({}, {}, {}, {})", unit1.nid, unit2.nid, item_text(item1), item_text(item2)));
    // Both slots are read before either removal, because a removal shifts the items behind it. An
    // empty side gives the list's size: with two items in unit1 and no item1, index1 is 2 and
    // item2 goes to the end.
    const std::size_t index1 = index_in(unit1.items, item1);
    const std::size_t index2 = index_in(unit2.items, item2);
    if (item1) unit1.remove_item(item1);
    if (item2) unit2.remove_item(item2);
    if (item2) unit1.insert_item(index1, item2);
    if (item1) unit2.insert_item(index2, item1);
  }
  void trade_item_with_convoy(UnitObject& unit, ItemPtr convoy_item, ItemPtr unit_item) override {
    moves_.push_back(
        fmt::format("TradeItemWithConvoy({}, {}, {})", unit.nid, item_text(convoy_item), item_text(unit_item)));
    // Read while the unit still holds the item, so the convoy's item lands in exactly that slot.
    const std::size_t index = index_in(unit.items, unit_item);
    unit.remove_item(unit_item);
    party_.convoy().push_back(unit_item);
    erase_from(party_.convoy(), convoy_item);
    unit.insert_item(index, convoy_item);
  }

  const std::vector<std::string>& moves() const { return moves_; }

 private:
  static std::string item_text(const ItemPtr& item) {
    // The uid tells apart two items that share a nid.
    return item ? fmt::format("{} {}", item->nid, item->uid) : "None";
  }
  // The item's index in the list, or the list's size when it is absent.
  static std::size_t index_in(const std::vector<ItemPtr>& list, const ItemPtr& item) {
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), item) - list.begin());
  }
  static void erase_from(std::vector<ItemPtr>& list, const ItemPtr& item) {
    // Compares pointers, so another item with the same nid stays; an absent item leaves the list
    // as it was.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
  }

  ConvoyParty& party_;
  std::vector<std::string> moves_;
};

}  // namespace qv::test
