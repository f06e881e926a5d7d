/*
 * Moves items between inventories, convoys and multi-items, and changes their equipped, droppable
 * and uses state, with an undo for each change. Constructors record the old state (index, owner,
 * flags, uses) before anything moves, and the undo reads those fields back. Actions that depend on
 * an item's place first pass a yes-or-no check to placed_for_apply or placed_for_reverse and
 * return early on false, before touching any list. The small list helpers compare items by
 * pointer, so two items with equal contents stay distinct.
 */
#include "engine/actions/item_actions.h"

#include <algorithm>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/component_system/item_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "utilities/logging.h"

namespace qv {

// The caller does the searching and passes the result in `found`; `where` only completes the log
// message. The refusal is overwritten on each application, so an action applied again after a
// refusal is judged afresh.
bool PlacedItemAction::placed_for_apply(bool found, const std::shared_ptr<ItemObject>& item, std::string_view where) {
  refused_ = !found;
  if (!found) QV_ERROR("{}: {} is not {}; nothing changes", class_name(), item ? item->str() : "None", where);
  return found;
}

bool PlacedItemAction::placed_for_reverse(bool found, const std::shared_ptr<ItemObject>& item,
                                          std::string_view where) const {
  // Silent, because the refused application has already logged the case.
  if (refused_) return false;
  if (!found) QV_ERROR("{}: {} is not {}; nothing changes", class_name(), item ? item->str() : "None", where);
  return found;
}

namespace {

using Items = std::vector<std::shared_ptr<ItemObject>>;

// A null item is never in a list, even if the list had a null entry.
bool in_list(const Items& list, const std::shared_ptr<ItemObject>& item) {
  return item && std::find(list.begin(), list.end(), item) != list.end();
}

// An item that is not in the list yields the list's size, one past the last index: 3 for a list of
// three. Callers that need a real slot must check that the item is there.
int index_in(const Items& list, const std::shared_ptr<ItemObject>& item) {
  return static_cast<int>(std::find(list.begin(), list.end(), item) - list.begin());
}

// Removes every occurrence and keeps the order of the rest. `item` must not refer to an element of
// `list` itself, since std::remove reassigns elements while it still compares against it; the
// callers pass an action's own pointer.
void erase_from(Items& list, const std::shared_ptr<ItemObject>& item) { list.erase(std::remove(list.begin(), list.end(), item), list.end()); }

Items& convoy_of(GameState& game, const std::optional<NID>& party_nid) { return game.get_party(party_nid).convoy; }

// False for a null unit or a null item, so the checks built on it refuse instead of dereferencing
// null.
bool holds(const std::shared_ptr<UnitObject>& unit, const std::shared_ptr<ItemObject>& item) {
  return unit && in_list(unit->items, item);
}

// Where the item should be, for the message of an item out of place. Items
// are given and taken often, and only that message reads the text: for an
// item the unit holds there is none to make.
std::string inventory_of(const std::shared_ptr<UnitObject>& unit, bool held = false) {
  if (held) return {};
  return "in the inventory of " + (unit ? unit->nid : std::string("None"));
}

// The unit's threat reach, recomputed when it stands on the map.
void recompute_threat(GameState& game, const std::shared_ptr<UnitObject>& unit) {
  // A null unit is skipped, which lets callers pass the result of a lookup directly.
  if (unit) action::recalc_threat_reach(game, *unit);
}

bool is_accessory(UnitObject& unit, const std::shared_ptr<ItemObject>& item) { return item_system::is_accessory(&unit, item.get()); }

}  // namespace

// --- PutItemInConvoy ---

PutItemInConvoy::PutItemInConvoy(std::shared_ptr<ItemObject> item, std::optional<NID> party_nid)
    : item(std::move(item)), party_nid(std::move(party_nid)), owner_nid(this->item->owner_nid) {}

// The item must not be in the convoy yet, or it would be listed there twice. The owner it loses
// here was saved by the constructor.
void PutItemInConvoy::on_apply(GameState& game) {
  Items& convoy = convoy_of(game, party_nid);
  if (!placed_for_apply(!in_list(convoy, item), item, "out of the convoy")) return;
  item->change_owner(std::nullopt);
  convoy.push_back(item);
}

// Gives back only the ownership. The item does not return to a unit's list here; whatever took it
// out of that list has its own undo.
void PutItemInConvoy::on_reverse(GameState& game) {
  Items& convoy = convoy_of(game, party_nid);
  if (!placed_for_reverse(in_list(convoy, item), item, "in the convoy")) return;
  erase_from(convoy, item);
  item->change_owner(owner_nid);
}

// --- TakeItemFromConvoy ---

TakeItemFromConvoy::TakeItemFromConvoy(std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item, std::optional<NID> party_nid)
    : unit(std::move(unit)), item(std::move(item)), party_nid(std::move(party_nid)) {}

// The check covers the convoy only; the unit must exist, as it is used without a test.
void TakeItemFromConvoy::on_apply(GameState& game) {
  Items& convoy = convoy_of(game, party_nid);
  if (!placed_for_apply(in_list(convoy, item), item, "in the convoy")) return;
  erase_from(convoy, item);
  unit->add_item(item);
}

void TakeItemFromConvoy::on_reverse(GameState& game) {
  const bool held = holds(unit, item);
  if (!placed_for_reverse(held, item, inventory_of(unit, held))) return;
  unit->remove_item(item);
  convoy_of(game, party_nid).push_back(item);
}

// --- RemoveItemFromConvoy ---

RemoveItemFromConvoy::RemoveItemFromConvoy(std::shared_ptr<ItemObject> item, std::optional<NID> party_nid)
    : item(std::move(item)), party_nid(std::move(party_nid)) {}

void RemoveItemFromConvoy::on_apply(GameState& game) {
  Items& convoy = convoy_of(game, party_nid);
  if (!placed_for_apply(in_list(convoy, item), item, "in the convoy")) return;
  erase_from(convoy, item);
}

void RemoveItemFromConvoy::on_reverse(GameState& game) {
  Items& convoy = convoy_of(game, party_nid);
  // An owner on record counts as being in an inventory, so no unit has to be searched. If the item
  // has gained an owner or a place in this convoy since, putting it back would leave it in two
  // places.
  if (!placed_for_reverse(!in_list(convoy, item) && !item->owner_nid, item,
                          "out of the convoy and of every inventory"))
    return;
  convoy.push_back(item);
}

// --- MoveItem ---

MoveItem::MoveItem(std::shared_ptr<UnitObject> owner, std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item)
    : owner(std::move(owner)), unit(std::move(unit)), item(std::move(item)) {}

// The item leaves the owner before the receiver gets it, so it is never listed in both
// inventories. The undo runs the same steps with the two units exchanged.
void MoveItem::on_apply(GameState& game) {
  const bool held = holds(owner, item);
  if (!placed_for_apply(held, item, inventory_of(owner, held))) return;
  owner->remove_item(item);
  unit->add_item(item);
  recompute_threat(game, owner);
}

void MoveItem::on_reverse(GameState& game) {
  const bool held = holds(unit, item);
  if (!placed_for_reverse(held, item, inventory_of(unit, held))) return;
  unit->remove_item(item);
  owner->add_item(item);
  recompute_threat(game, owner);
}

// --- TradeItemWithConvoy ---

TradeItemWithConvoy::TradeItemWithConvoy(std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> convoy_item, std::shared_ptr<ItemObject> unit_item)
    : unit(std::move(unit)),
      convoy_item(std::move(convoy_item)),
      unit_item(std::move(unit_item)),
      unit_idx(index_in(this->unit->items, this->unit_item)) {}

// Both items must be in place before either moves, otherwise a failure halfway would lose one. The
// log names the unit's item if that one is missing, and the convoy's item only when the unit's is
// there.
void TradeItemWithConvoy::on_apply(GameState& game) {
  Items& convoy = convoy_of(game, std::nullopt);
  const bool in_inventory = holds(unit, unit_item);
  if (!placed_for_apply(in_inventory && in_list(convoy, convoy_item), in_inventory ? convoy_item : unit_item,
                        in_inventory ? "in the convoy" : inventory_of(unit)))
    return;
  // The removal comes first so that unit_idx points at the gap. With inventory A, B, C and
  // unit_idx 1, taking B leaves A, C, and inserting X at 1 gives A, X, C.
  unit->remove_item(unit_item);
  erase_from(convoy, convoy_item);
  convoy.push_back(unit_item);
  unit->insert_item(static_cast<std::size_t>(unit_idx), convoy_item);
}

// The same index serves the undo, because the convoy item was inserted at the slot the unit's item
// had left. The unit's item must still be in the convoy, and returns from there.
void TradeItemWithConvoy::on_reverse(GameState& game) {
  Items& convoy = convoy_of(game, std::nullopt);
  const bool in_inventory = holds(unit, convoy_item);
  if (!placed_for_reverse(in_inventory && in_list(convoy, unit_item), in_inventory ? unit_item : convoy_item,
                          in_inventory ? "in the convoy" : inventory_of(unit)))
    return;
  unit->remove_item(convoy_item);
  erase_from(convoy, unit_item);
  convoy.push_back(convoy_item);
  unit->insert_item(static_cast<std::size_t>(unit_idx), unit_item);
}

// --- GiveItem ---

GiveItem::GiveItem(std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item) : unit(std::move(unit)), item(std::move(item)) {}

void GiveItem::on_apply(GameState& game) {
  // Giving a unit an item it already holds is refused, which keeps the inventory free of
  // duplicates. The message text is built only for that case.
  const bool fresh = !in_list(unit->items, item);
  if (!placed_for_apply(fresh, item, fresh ? std::string() : "new to " + unit->nid)) return;
  // A player unit may thereby carry more than its inventory holds.
  if (unit->team == "player" || !inventory_full(*unit, *item)) unit->add_item(item);
}

// Passing true means only a refused application stops the undo. After a refusal the item was
// already the unit's before the action, so taking it away would remove something this action never
// gave.
void GiveItem::on_reverse(GameState& game) {
  // A unit without room never took the item: nothing to take back.
  if (!placed_for_reverse(true, item, "")) return;
  if (in_list(unit->items, item)) unit->remove_item(item);
}

// --- DropItem ---

DropItem::DropItem(std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item)
    : unit(std::move(unit)), item(std::move(item)), is_droppable(this->item->droppable) {}

void DropItem::on_apply(GameState& game) {
  const bool fresh = !in_list(unit->items, item);
  if (!placed_for_apply(fresh, item, fresh ? std::string() : "new to " + unit->nid)) return;
  // The constructor has saved the old flag, and the undo restores it before the item leaves the
  // unit.
  item->droppable = false;
  unit->add_item(item);
}

void DropItem::on_reverse(GameState& game) {
  const bool held = holds(unit, item);
  if (!placed_for_reverse(held, item, inventory_of(unit, held))) return;
  item->droppable = is_droppable;
  unit->remove_item(item);
}

// --- MakeItemDroppable ---

MakeItemDroppable::MakeItemDroppable(std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item)
    : unit(std::move(unit)), item(std::move(item)), items(this->unit->items), was_droppable(this->item->droppable) {
  // Entry i of is_droppable belongs to entry i of items. The list is a copy of the inventory, so
  // the undo reaches the same items even if the unit has gained or lost some since.
  is_droppable.reserve(items.size());
  for (const std::shared_ptr<ItemObject>& held : items) is_droppable.push_back(held->droppable);
}

// The flags are cleared first and the chosen one set last; the other way round, an item in this
// inventory would lose its flag again.
void MakeItemDroppable::on_apply(GameState& game) {
  for (const std::shared_ptr<ItemObject>& held : unit->items) held->droppable = false;
  item->droppable = true;
}

// Stops at the shorter of the two saved lists and skips null entries, so lists of unequal length
// cannot be read past their end. The chosen item is restored separately, which covers one that was
// not in the inventory when the action was made.
void MakeItemDroppable::on_reverse(GameState& game) {
  for (std::size_t i = 0; i < items.size() && i < is_droppable.size(); ++i)
    if (items[i]) items[i]->droppable = is_droppable[i];
  item->droppable = was_droppable;
}

// --- SetDroppable ---

SetDroppable::SetDroppable(std::shared_ptr<ItemObject> item, bool value)
    : item(std::move(item)), was_droppable(this->item->droppable), value(value) {}

// The old flag comes from the constructor, so applying twice does not overwrite what the undo
// restores.
void SetDroppable::on_apply(GameState& game) { item->droppable = value; }
void SetDroppable::on_reverse(GameState& game) { item->droppable = was_droppable; }

// --- StoreItem and RemoveItem ---

StoreItem::StoreItem(std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item)
    : unit(std::move(unit)), item(std::move(item)), item_index(index_in(this->unit->items, this->item)) {}

// Nothing is recorded here: item_index was read in the constructor, so the inventory should not be
// reordered between building and applying the action.
void StoreItem::on_apply(GameState& game) {
  const bool held = holds(unit, item);
  if (!placed_for_apply(held, item, inventory_of(unit, held))) return;
  unit->remove_item(item);
  convoy_of(game, std::nullopt).push_back(item);
}

void StoreItem::on_reverse(GameState& game) {
  Items& convoy = convoy_of(game, std::nullopt);
  if (!placed_for_reverse(in_list(convoy, item), item, "in the convoy")) return;
  erase_from(convoy, item);
  // The index was counted with the item present, so it fits the shortened list. Storing C from A,
  // B, C saves index 2; two items remain, and inserting at 2 puts C back at the end.
  unit->insert_item(static_cast<std::size_t>(item_index), item);
}

// Uses the fields and the constructor of StoreItem, so item_index is already known, but the item
// goes into no convoy. The action's own pointer keeps it alive for the undo.
void RemoveItem::on_apply(GameState& game) {
  const bool held = holds(unit, item);
  if (!placed_for_apply(held, item, inventory_of(unit, held))) return;
  unit->remove_item(item);
}

void RemoveItem::on_reverse(GameState& game) {
  // A removed item has no owner.
  if (!placed_for_reverse(!in_list(unit->items, item) && !item->owner_nid, item, "out of every inventory")) return;
  unit->insert_item(static_cast<std::size_t>(item_index), item);
}

// --- EquipItem ---

EquipItem::EquipItem(std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item) : unit(std::move(unit)), item(std::move(item)) {
  current_equipped = is_accessory(*this->unit, this->item) ? this->unit->equipped_accessory : this->unit->equipped_weapon;
}

void EquipItem::on_apply(GameState& game) {
  // Searches what get_all_items returns rather than the plain inventory list that holds() reads.
  if (!placed_for_apply(in_list(get_all_items(*unit), item), item, "carried by " + unit->nid)) return;
  unit->equip(item);
}

// The item must still be in one of the two slots; if something else has replaced it, the undo
// leaves the unit alone. If the item was already equipped when the action was made,
// current_equipped is that same item, so it is taken off and then put on again.
void EquipItem::on_reverse(GameState& game) {
  if (!placed_for_reverse(item == unit->equipped_weapon || item == unit->equipped_accessory, item,
              "equipped by " + unit->nid))
    return;
  unit->unequip(item);
  if (current_equipped) unit->equip(current_equipped);
}

// --- UnequipItem ---

UnequipItem::UnequipItem(std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item)
    : unit(std::move(unit)),
      item(std::move(item)),
      is_equipped_weapon(this->item && this->item == this->unit->equipped_weapon),
      is_equipped_accesory(this->item && this->item == this->unit->equipped_accessory) {}

// Decided by the flags taken at construction, not by what is equipped now. A null item sets
// neither flag, so neither direction does anything.
void UnequipItem::on_apply(GameState& game) {
  if (!is_equipped_weapon && !is_equipped_accesory) return;
  unit->unequip(item);
  for (const std::shared_ptr<ItemObject>& other : get_all_items(*unit)) {
    if (other == item) continue;
    // The comparison keeps the replacement in the same slot: with is_equipped_accesory false, only
    // items that are not accessories match; with it true, only accessories do. The first match in
    // list order wins, and without one the slot stays empty.
    if (is_accessory(*unit, other) == is_equipped_accesory && unit->can_equip(*other)) {
      unit->equip(other);
      return;
    }
  }
}

// Takes no separate step to remove the replacement: it is of the same kind as the item, so equip
// has to displace it from the slot.
void UnequipItem::on_reverse(GameState& game) {
  if (is_equipped_weapon || is_equipped_accesory) unit->equip(item);
}

// --- BringToTopItem ---

BringToTopItem::BringToTopItem(std::shared_ptr<UnitObject> unit, std::shared_ptr<ItemObject> item)
    : unit(std::move(unit)), item(std::move(item)), old_idx(index_in(this->unit->items, this->item)) {}

// Only the order of the inventory changes. The slot to return to was saved by the constructor,
// before the move.
void BringToTopItem::on_apply(GameState& game) {
  const bool held = holds(unit, item);
  if (!placed_for_apply(held, item, inventory_of(unit, held))) return;
  unit->bring_to_top_item(item);
}

void BringToTopItem::on_reverse(GameState& game) {
  const bool held = holds(unit, item);
  if (!placed_for_reverse(held, item, inventory_of(unit, held))) return;
  unit->insert_item(static_cast<std::size_t>(old_idx), item);
}

// --- TradeItem ---

namespace {

// An absent item stands at the last slot the project's inventories have.
int trade_index(const UnitObject& unit, const std::shared_ptr<ItemObject>& item) {
  // With a project total of 5, an absent item counts as standing at index 4. That index is where
  // the other unit's item will go, and it may lie beyond the end of a shorter inventory.
  if (!item) return static_cast<int>(db().constants.total_items()) - 1;
  return index_in(unit.items, item);
}

// Takes each present item from the unit holding it and puts it into the
// other unit at the given index: item a from `from_a` to `to_a`, then b.
void swap_items(const std::shared_ptr<ItemObject>& a, UnitObject& from_a, UnitObject& to_a, int index_a, const std::shared_ptr<ItemObject>& b,
                UnitObject& from_b, UnitObject& to_b, int index_b) {
  // For example, unit1 holds A, B, C and unit2 holds X, Y, and B is traded for Y, both at index 1.
  // B moves first, giving A, C and X, B, Y. Y then moves, giving A, Y, C and X, B.
  if (a) {
    from_a.remove_item(a);
    to_a.insert_item(static_cast<std::size_t>(index_a), a);
  }
  if (b) {
    from_b.remove_item(b);
    to_b.insert_item(static_cast<std::size_t>(index_b), b);
  }
}

}  // namespace

// Both indices are taken while the items are still in their first places: item_index1 is the slot
// in unit1 that item2 will fill, and item_index2 the slot in unit2 for item1. They are read
// through `this`, because the parameters have already been moved from.
TradeItem::TradeItem(std::shared_ptr<UnitObject> unit1, std::shared_ptr<UnitObject> unit2, std::shared_ptr<ItemObject> item1, std::shared_ptr<ItemObject> item2)
    : unit1(std::move(unit1)),
      unit2(std::move(unit2)),
      item1(std::move(item1)),
      item2(std::move(item2)),
      item_index1(trade_index(*this->unit1, this->item1)),
      item_index2(trade_index(*this->unit2, this->item2)) {}

void TradeItem::on_apply(GameState& game) {
  // An absent item counts as in place, so a one-sided trade passes. The flag also picks which item
  // and which unit the log names: the first if it is missing, otherwise the second.
  const bool first_in_place = !item1 || holds(unit1, item1);
  if (!placed_for_apply(first_in_place && (!item2 || holds(unit2, item2)), first_in_place ? item2 : item1,
                        first_in_place ? inventory_of(unit2) : inventory_of(unit1)))
    return;
  // A removal closes its gap before the insertion opens one, so each item
  // lands in the slot the other left.
  swap_items(item1, *unit1, *unit2, item_index2, item2, *unit2, *unit1, item_index1);
  // Two units change here, so the action recalculates both itself instead of declaring
  // recalculates_unit as the actions with a single `unit` do.
  action::recalc_unit(game, *unit1);
  action::recalc_unit(game, *unit2);
}

// The items are now in each other's units, so the checks are crossed. Each index still belongs to
// its own unit: item2 returns to unit2 at item_index2, then item1 to unit1 at item_index1. From A,
// Y, C and X, B this leads back to A, B, C and X, Y.
void TradeItem::on_reverse(GameState& game) {
  const bool first_in_place = !item1 || holds(unit2, item1);
  if (!placed_for_reverse(first_in_place && (!item2 || holds(unit1, item2)), first_in_place ? item2 : item1,
                          first_in_place ? inventory_of(unit1) : inventory_of(unit2)))
    return;
  swap_items(item2, *unit1, *unit2, item_index2, item1, *unit2, *unit1, item_index1);
  action::recalc_unit(game, *unit1);
  action::recalc_unit(game, *unit2);
}

// --- RepairItem ---

RepairItem::RepairItem(std::shared_ptr<ItemObject> item)
    : item(std::move(item)), old_uses(this->item->data.get("uses")), old_c_uses(this->item->data.get("c_uses")) {}

// A count is refilled only if the item had one when the action was made and still has the
// component. An item with 12 uses left and starting_uses of 30 goes to 30, and the undo writes 12
// again. Uses and c_uses are handled independently, so an item may have either, both or neither.
void RepairItem::on_apply(GameState& game) {
  if (!old_uses.is_none() && item->has_component("uses")) item->data.set_item(Value("uses"), item->data.get("starting_uses"));
  if (!old_c_uses.is_none() && item->has_component("c_uses"))
    item->data.set_item(Value("c_uses"), item->data.get("starting_c_uses"));
}

// Repeats the conditions of the application, so a count that was not refilled is not written here
// either.
void RepairItem::on_reverse(GameState& game) {
  if (!old_uses.is_none() && item->has_component("uses")) item->data.set_item(Value("uses"), old_uses);
  if (!old_c_uses.is_none() && item->has_component("c_uses")) item->data.set_item(Value("c_uses"), old_c_uses);
}

// --- AddItemToMultiItem and RemoveItemFromMultiItem ---

namespace {

bool in_multi_item(const ItemObject& multi_item, const std::shared_ptr<ItemObject>& subitem) { return in_list(multi_item.subitems, subitem); }

// The uid list and the object list must describe the same sub-items, so both grow together at the
// end. The link to the parent is weak, which avoids a cycle in which parent and sub-item keep each
// other alive.
void attach_subitem(const std::optional<NID>& owner_nid, const std::shared_ptr<ItemObject>& item, const std::shared_ptr<ItemObject>& subitem) {
  subitem->owner_nid = owner_nid;
  item->subitem_uids.push_back(subitem->uid);
  item->subitems.push_back(subitem);
  subitem->parent_item = item;
}

// Undoes all four links that attach_subitem sets. The sub-item is left without an owner even if
// the multi-item still has one; attaching it again sets the owner from the action's owner_nid.
void detach_subitem(const std::shared_ptr<ItemObject>& item, const std::shared_ptr<ItemObject>& subitem) {
  subitem->owner_nid.reset();
  subitem->parent_item.reset();
  std::erase(item->subitem_uids, subitem->uid);
  erase_from(item->subitems, subitem);
}

// Without an owner no unit's reach can have changed, and a nid that finds no unit is skipped by
// recompute_threat.
void recompute_owner_threat(GameState& game, const std::optional<NID>& owner_nid) {
  if (owner_nid) recompute_threat(game, game.get_unit(*owner_nid));
}

}  // namespace

AddItemToMultiItem::AddItemToMultiItem(std::optional<NID> owner_nid, std::shared_ptr<ItemObject> item, std::shared_ptr<ItemObject> subitem)
    : owner_nid(std::move(owner_nid)), item(std::move(item)), subitem(std::move(subitem)) {}

// Refuses a sub-item already in this multi-item, which would otherwise be listed twice. The
// owner's reach is recomputed after attaching, so that it sees the new sub-item.
void AddItemToMultiItem::on_apply(GameState& game) {
  if (!placed_for_apply(!in_multi_item(*item, subitem), subitem, "outside " + item->str())) return;
  attach_subitem(owner_nid, item, subitem);
  recompute_owner_threat(game, owner_nid);
}

void AddItemToMultiItem::on_reverse(GameState& game) {
  if (!placed_for_reverse(in_multi_item(*item, subitem), subitem, "in " + item->str())) return;
  detach_subitem(item, subitem);
  recompute_owner_threat(game, owner_nid);
}

RemoveItemFromMultiItem::RemoveItemFromMultiItem(std::optional<NID> owner_nid, std::shared_ptr<ItemObject> item, std::shared_ptr<ItemObject> subitem)
    : owner_nid(std::move(owner_nid)), item(std::move(item)), subitem(std::move(subitem)) {}

// The mirror of AddItemToMultiItem: its application detaches and its undo attaches, through the
// same two helpers.
void RemoveItemFromMultiItem::on_apply(GameState& game) {
  if (!placed_for_apply(in_multi_item(*item, subitem), subitem, "in " + item->str())) return;
  detach_subitem(item, subitem);
  recompute_owner_threat(game, owner_nid);
}

void RemoveItemFromMultiItem::on_reverse(GameState& game) {
  // Besides this multi-item, the parent link is tested, so a sub-item that has joined another one
  // meanwhile is not attached to two. A parent that no longer exists counts as none, since lock()
  // then gives null.
  if (!placed_for_reverse(!in_multi_item(*item, subitem) && !subitem->parent_item.lock(), subitem,
              "outside every multi-item"))
    return;
  attach_subitem(owner_nid, item, subitem);
  recompute_owner_threat(game, owner_nid);
}

}  // namespace qv
