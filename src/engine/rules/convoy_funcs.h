#pragma once
// Convoy rules: refilling worn items from spare copies in the convoy,
// moving items between units and the convoy, and filling inventories with
// a standard kit for one unit or the whole party.
//
// The convoy and the party's units come from the installed ConvoyParty
// (the game's current party unless one is installed); every move of an
// item goes through the installed ItemMover (the item actions, handed to
// the runner, unless one is installed). Refills change uses and the convoy directly: they happen in
// preparation and base screens, never under the turnwheel.

#include <functional>
#include <memory>
#include <vector>

namespace qv {

class ConvoyParty;
class ItemMover;
class ItemObject;
class UnitObject;

namespace convoy_funcs {

using ItemPtr = std::shared_ptr<ItemObject>;
using UnitList = std::vector<std::shared_ptr<UnitObject>>;
// Puts the recipients of optimize_all in a random order.
using Shuffler = std::function<void(UnitList&)>;

// Null puts the defaults back: the game's current party, and the item
// actions, which move items in the game's current party's convoy.
void install(std::shared_ptr<ConvoyParty> party, std::shared_ptr<ItemMover> mover = nullptr);
ConvoyParty& party();
ItemMover& mover();

// Ascending by (weapon rank nid for no unit, "" without one; 1000 - uses
// left, 0 uses without uses), keeping convoy order among equals.
void sort_weapon_order(std::vector<ItemPtr>& items);
// The items with `heal`, largest heal first, fewer uses left first among
// equals.
std::vector<ItemPtr> heal_order(const std::vector<ItemPtr>& items);

// The item has uses, some are spent, and another item of its nid is in the
// convoy.
bool can_restock(const ItemObject& item);
// Refills the item from the other convoy copies of its nid, emptiest
// first. A copy used up is taken out of the convoy and out of play.
void restock(ItemObject& item);
// Refills every convoy item that can be refilled, fullest first; a copy
// emptied earlier in the pass is skipped.
void restock_convoy();

void take_item(const ItemPtr& item, UnitObject& unit);
void give_item(const ItemPtr& item, UnitObject& owner, UnitObject& unit);
void store_item(const ItemPtr& item, UnitObject& unit);
// Stores `unit_item` when there is no convoy-side item; trades with that
// item's owner when it has one; otherwise trades with the convoy.
void trade_items(const ItemPtr& convoy_item, const ItemPtr& unit_item, UnitObject& unit);

// Stores the unit's storeable items, then takes up to two usable spells
// of different nids and two weapons (four weapons without any usable
// spell), then one healing item, never a nid it already holds.
void optimize(UnitObject& unit);
// Stores every unit's storeable items, refills the convoy, then hands the
// weapons, the spells and the healing items out among the units in play,
// in the order `shuffle` gives them (unseeded when none is given).
void optimize_all(const Shuffler& shuffle = {});

}  // namespace convoy_funcs

}  // namespace qv
