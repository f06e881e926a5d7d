#pragma once
// The actions that move items between inventories, party convoys and
// multi-items, equip and reorder them, mark them droppable and refill
// their uses. Each one's fields are its saved form.
//
// A party nid left empty stands for the current party; actions that name
// no party use the current party's convoy.
//
// Each action expects its item where its builder found it (the convoy, the
// inventory, the multi-item's lists). One that finds it elsewhere logs the
// case and changes nothing; its undo checks the same way that the item is
// where the first application put it, so such an action changes nothing in
// either direction.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/action_fields.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class ItemObject;
class UnitObject;

constexpr ActionOperations kRecalculateOnApplyAndReverse = ActionOperation::Apply | ActionOperation::Reverse;

// The base of the actions that find their item in a place: an application
// that does not find it there is refused (logged, nothing changes), and so
// is the undo of a refused application. A restored action has no refusal
// on record; its undo still checks that the item is where an application
// would have put it.
class PlacedItemAction : public Action {
 public:
  using Action::Action;

 protected:
  // On apply: true when the item is in place; otherwise logs the case and
  // records the refusal.
  bool placed_for_apply(bool found, const std::shared_ptr<ItemObject>& item, std::string_view where);
  // On reverse: false after a refused application; otherwise as above
  // without recording.
  bool placed_for_reverse(bool found, const std::shared_ptr<ItemObject>& item, std::string_view where) const;

 private:
  // Not saved: a refusal matters to the undo of the same session.
  bool refused_ = false;
};

// The item leaves its owner (sub-items too) and joins the end of the
// party's convoy. No inventory is touched: the caller takes the item from
// its unit first, or passes a fresh one.
class PutItemInConvoy final : public ActionClass<PutItemInConvoy, PlacedItemAction> {
 public:
  static constexpr std::string_view name = "PutItemInConvoy";
  using ActionClass::ActionClass;
  explicit PutItemInConvoy(std::shared_ptr<ItemObject> item, std::optional<NID> party_nid = std::nullopt);

  std::shared_ptr<ItemObject> item;
  std::optional<NID> party_nid;
  std::optional<NID> owner_nid;
  QV_ACTION_FIELDS(QV_FIELD(item), QV_FIELD(party_nid), QV_FIELD(owner_nid))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Out of the party's convoy into the unit's inventory; undone, back to the
// end of the convoy.
class TakeItemFromConvoy final : public ActionClass<TakeItemFromConvoy, PlacedItemAction> {
 public:
  static constexpr std::string_view name = "TakeItemFromConvoy";
  static constexpr ActionOperations recalculates_unit = kRecalculateOnApplyAndReverse;
  using ActionClass::ActionClass;
  TakeItemFromConvoy(std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item, std::optional<NID> party_nid = std::nullopt);

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<ItemObject> item;
  std::optional<NID> party_nid;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(item), QV_FIELD(party_nid))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Out of the party's convoy and out of play; undone, back to the end.
class RemoveItemFromConvoy final : public ActionClass<RemoveItemFromConvoy, PlacedItemAction> {
 public:
  static constexpr std::string_view name = "RemoveItemFromConvoy";
  using ActionClass::ActionClass;
  explicit RemoveItemFromConvoy(std::shared_ptr<ItemObject> item, std::optional<NID> party_nid = std::nullopt);

  std::shared_ptr<ItemObject> item;
  std::optional<NID> party_nid;
  QV_ACTION_FIELDS(QV_FIELD(item), QV_FIELD(party_nid))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// From the owner's inventory to the end of the receiver's (`unit`). Only
// the receiver is equipped again; the owner's threat reach is recomputed.
class MoveItem final : public ActionClass<MoveItem, PlacedItemAction> {
 public:
  static constexpr std::string_view name = "MoveItem";
  static constexpr ActionOperations recalculates_unit = kRecalculateOnApplyAndReverse;
  using ActionClass::ActionClass;
  MoveItem(std::shared_ptr<UnitObject> owner, std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item);

  std::shared_ptr<UnitObject> owner;
  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<ItemObject> item;
  QV_ACTION_FIELDS(QV_FIELD(owner), QV_FIELD(unit), QV_FIELD(item))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The unit's item goes to the end of the current party's convoy and the
// convoy item takes its place in the inventory.
class TradeItemWithConvoy final : public ActionClass<TradeItemWithConvoy, PlacedItemAction> {
 public:
  static constexpr std::string_view name = "TradeItemWithConvoy";
  static constexpr ActionOperations recalculates_unit = kRecalculateOnApplyAndReverse;
  using ActionClass::ActionClass;
  TradeItemWithConvoy(std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> convoy_item, std::shared_ptr<ItemObject> unit_item);

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<ItemObject> convoy_item;
  std::shared_ptr<ItemObject> unit_item;
  int unit_idx = 0;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(convoy_item), QV_FIELD(unit_item), QV_FIELD(unit_idx))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// A new item for the unit: a player unit always takes it, others only with
// room for an item of its kind.
class GiveItem final : public ActionClass<GiveItem, PlacedItemAction> {
 public:
  static constexpr std::string_view name = "GiveItem";
  static constexpr ActionOperations recalculates_unit = kRecalculateOnApplyAndReverse;
  using ActionClass::ActionClass;
  GiveItem(std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item);

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<ItemObject> item;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(item))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The unit picks up an item a defeated unit let drop; it is no longer
// droppable.
class DropItem final : public ActionClass<DropItem, PlacedItemAction> {
 public:
  static constexpr std::string_view name = "DropItem";
  static constexpr ActionOperations recalculates_unit = kRecalculateOnApplyAndReverse;
  using ActionClass::ActionClass;
  DropItem(std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item);

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<ItemObject> item;
  bool is_droppable = false;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(item), QV_FIELD(is_droppable))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// The item becomes the unit's only droppable one.
class MakeItemDroppable final : public ActionClass<MakeItemDroppable> {
 public:
  static constexpr std::string_view name = "MakeItemDroppable";
  using ActionClass::ActionClass;
  MakeItemDroppable(std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item);

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<ItemObject> item;
  std::vector<std::shared_ptr<ItemObject>> items;
  std::vector<bool> is_droppable;
  bool was_droppable = false;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(item), QV_FIELD(items), QV_FIELD(is_droppable), QV_FIELD(was_droppable))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class SetDroppable final : public ActionClass<SetDroppable> {
 public:
  static constexpr std::string_view name = "SetDroppable";
  using ActionClass::ActionClass;
  SetDroppable(std::shared_ptr<ItemObject> item, bool value);

  std::shared_ptr<ItemObject> item;
  bool was_droppable = false;
  bool value = false;
  QV_ACTION_FIELDS(QV_FIELD(item), QV_FIELD(was_droppable), QV_FIELD(value))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Out of the unit's inventory to the end of the current party's convoy;
// undone, back at the index it had.
class StoreItem : public ActionClass<StoreItem, PlacedItemAction> {
 public:
  static constexpr std::string_view name = "StoreItem";
  static constexpr bool persist_through_menu_cancel = true;
  static constexpr ActionOperations recalculates_unit = kRecalculateOnApplyAndReverse;
  using ActionClass::ActionClass;
  StoreItem(std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item);

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<ItemObject> item;
  int item_index = 0;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(item), QV_FIELD(item_index))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Out of the unit's inventory and out of play; undone, back at its index.
class RemoveItem final : public ActionClass<RemoveItem, StoreItem> {
 public:
  static constexpr std::string_view name = "RemoveItem";
  using ActionClass::ActionClass;

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Undone, the item leaves its slot and the one equipped before (if any)
// comes back.
class EquipItem final : public ActionClass<EquipItem, PlacedItemAction> {
 public:
  static constexpr std::string_view name = "EquipItem";
  static constexpr bool persist_through_menu_cancel = true;
  using ActionClass::ActionClass;
  EquipItem(std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item);

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<ItemObject> item;
  std::shared_ptr<ItemObject> current_equipped;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(item), QV_FIELD(current_equipped))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Takes the item out of its slot and equips the first other item of the
// same kind the unit can equip, if any. Nothing for an item that was not
// equipped when the action was made.
class UnequipItem final : public ActionClass<UnequipItem> {
 public:
  static constexpr std::string_view name = "UnequipItem";
  using ActionClass::ActionClass;
  UnequipItem(std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item);

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<ItemObject> item;
  bool is_equipped_weapon = false;
  bool is_equipped_accesory = false;  // the saved name keeps this spelling
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(item), QV_FIELD(is_equipped_weapon), QV_FIELD(is_equipped_accesory))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// An accessory to the first accessory slot, anything else to the top.
class BringToTopItem final : public ActionClass<BringToTopItem, PlacedItemAction> {
 public:
  static constexpr std::string_view name = "BringToTopItem";
  static constexpr bool persist_through_menu_cancel = true;
  using ActionClass::ActionClass;
  BringToTopItem(std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item);

  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<ItemObject> item;
  int old_idx = 0;
  QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(item), QV_FIELD(old_idx))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Two units swap an item each, every item taking the other's place; an
// absent item stands at the last slot of the project's inventory size.
class TradeItem final : public ActionClass<TradeItem, PlacedItemAction> {
 public:
  static constexpr std::string_view name = "TradeItem";
  using ActionClass::ActionClass;
  TradeItem(std::shared_ptr<UnitObject> unit1, std::shared_ptr<UnitObject> unit2, std::shared_ptr<ItemObject> item1, std::shared_ptr<ItemObject> item2);

  std::shared_ptr<UnitObject> unit1;
  std::shared_ptr<UnitObject> unit2;
  std::shared_ptr<ItemObject> item1;
  std::shared_ptr<ItemObject> item2;
  int item_index1 = 0;
  int item_index2 = 0;
  QV_ACTION_FIELDS(QV_FIELD(unit1), QV_FIELD(unit2), QV_FIELD(item1), QV_FIELD(item2), QV_FIELD(item_index1),
                   QV_FIELD(item_index2))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Uses (and combat uses) back to their starting counts, for an item that
// counts them.
class RepairItem final : public ActionClass<RepairItem> {
 public:
  static constexpr std::string_view name = "RepairItem";
  using ActionClass::ActionClass;
  explicit RepairItem(std::shared_ptr<ItemObject> item);

  std::shared_ptr<ItemObject> item;
  Value old_uses;
  Value old_c_uses;
  QV_ACTION_FIELDS(QV_FIELD(item), QV_FIELD(old_uses), QV_FIELD(old_c_uses))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

class AddItemToMultiItem final : public ActionClass<AddItemToMultiItem, PlacedItemAction> {
 public:
  static constexpr std::string_view name = "AddItemToMultiItem";
  using ActionClass::ActionClass;
  AddItemToMultiItem(std::optional<NID> owner_nid, std::shared_ptr<ItemObject> item, std::shared_ptr<ItemObject> subitem);

  std::optional<NID> owner_nid;
  std::shared_ptr<ItemObject> item;
  std::shared_ptr<ItemObject> subitem;
  QV_ACTION_FIELDS(QV_FIELD(owner_nid), QV_FIELD(item), QV_FIELD(subitem))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

// Undone, the sub-item returns at the end of the multi-item's lists.
class RemoveItemFromMultiItem final : public ActionClass<RemoveItemFromMultiItem, PlacedItemAction> {
 public:
  static constexpr std::string_view name = "RemoveItemFromMultiItem";
  using ActionClass::ActionClass;
  RemoveItemFromMultiItem(std::optional<NID> owner_nid, std::shared_ptr<ItemObject> item, std::shared_ptr<ItemObject> subitem);

  std::optional<NID> owner_nid;
  std::shared_ptr<ItemObject> item;
  std::shared_ptr<ItemObject> subitem;
  QV_ACTION_FIELDS(QV_FIELD(owner_nid), QV_FIELD(item), QV_FIELD(subitem))

 protected:
  void on_apply(GameState& game) override;
  void on_reverse(GameState& game) override;
};

}  // namespace qv
