#pragma once
// Item rules: making run-time items and skills from their database records,
// the item tests, the inventory walks and limits, ranges and their printed
// form, and prices. Nothing here registers what it makes: the caller
// registers the new objects in the game. An item's own behaviour is asked
// of its components through item_system and skill_system; this module
// combines their answers.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "utilities/types.h"

namespace qv {

class ItemObject;
class SkillObject;
class UnitObject;

// One item to make: its nid, and whether the unit that defeats its holder
// takes it.
struct ItemEntry {
  NID nid;
  bool droppable = false;

  ItemEntry(NID nid_, bool droppable_ = false) : nid(std::move(nid_)), droppable(droppable_) {}
};

// A new item from the database record of that nid, with a new uid, owned
// by the unit when one is given and `assign_ownership` is on; its `init`
// hook has run. With a parent it becomes a sub-item: its components answer
// to the parent, and (with `assign_ownership`) the parent lists it and it
// knows its parent; without one it takes `droppable`. A multi-item (else a
// sequence item) makes each of its sub-items in order, which always take
// ownership; a record that would hold itself is logged and not made again.
// Null, with the error "Couldn't find <nid>", for a nid the
// database lacks.
std::shared_ptr<ItemObject> create_item(const UnitObject* unit, const NID& item_nid, bool droppable = false,
                                        const std::shared_ptr<ItemObject>& parent = nullptr,
                                        bool assign_ownership = true);
// The items made for each entry in order; an entry that fails is logged as
// "Cannot find item with nid <nid>" and skipped.
std::vector<std::shared_ptr<ItemObject>> create_items(const UnitObject* unit, std::span<const ItemEntry> entries);

// A new skill from the database record of that nid, owned by the unit when
// one is given; its `init` hook has run. An aura skill also makes the child
// skill its `aura` component names (which has no owner) and links the two.
// Null, with the error "Couldn't find skill <nid>", for a nid the database
// lacks; a missing child is logged the same way and left out.
std::shared_ptr<SkillObject> create_skill(const UnitObject* unit, const NID& skill_nid);
// The skills made for each nid in order, leaving out those that fail.
std::vector<std::shared_ptr<SkillObject>> create_skills(const UnitObject* unit, std::span<const NID> skill_nids);

using ItemList = std::vector<std::shared_ptr<ItemObject>>;

// --- Item tests ---
// The item has `magic`, or `magic_at_range` and the distance is over 1.
bool is_magic(UnitObject* unit, ItemObject& item, int distance = 0);
// The item reaches farther than 1 (an empty range reaches 0).
bool is_ranged(UnitObject& unit, ItemObject& item);
// The item has `heal`, `magic_heal` or `equation_heal`.
bool is_heal(ItemObject& item);
// The item has `mana_restore` or `equation_mana_restore`.
bool is_mana_restore(ItemObject& item);
// Both the item and the skill hooks `available` allow it.
bool available(UnitObject& unit, ItemObject& item);
// Some top-level item is available and magic at distance 0.
bool has_magic(UnitObject& unit);
// The item hook `can_use` allows it, it is available, and the target
// system finds a valid target for it.
bool can_use(UnitObject& unit, ItemObject& item);
// The item hooks `can_use`, `can_use_in_base` and `simple_target_restrict`
// allow it and it is available.
bool can_be_used_in_base(UnitObject& unit, ItemObject& item);
// The item has uses, some are spent, and it is not `unrepairable`.
bool can_repair(UnitObject* unit, ItemObject& item);
bool has_repair(UnitObject& unit);
// `is_weapon` (`is_spell`) of the item or, for a multi-item, of any of its
// sub-items, nested ones included.
bool is_weapon_recursive(UnitObject* unit, ItemObject& item);
bool is_spell_recursive(UnitObject* unit, ItemObject& item);
// The slot the item would take is full: accessories against
// `get_num_accessories`, everything else against `get_num_items`.
bool inventory_full(UnitObject& unit, ItemObject& item);
// The unit holds more accessories or more other items than it may.
bool too_much_in_inventory(UnitObject& unit);

// --- Inventory walks and counts ---
// The unit's items in order, each multi-item replaced by its leaf
// sub-items (nested ones expanded in place).
ItemList get_all_items(const UnitObject& unit);
// get_all_items, then the items of the extra abilities the unit's skills
// grant, in their order.
ItemList get_all_items_and_abilities(UnitObject& unit);
// The leaf sub-items of a multi-item in order; empty for any other item.
ItemList get_all_items_from_multi_item(const ItemObject& item);
// Every item of the list, each multi-item preceded by all its sub-items
// (children before their parent).
ItemList get_all_items_with_multiitems(const ItemList& items);
// The top-level items the item hook `tradeable` (`storeable`) allows.
ItemList get_all_tradeable_items(UnitObject& unit);
ItemList get_all_storeable_items(UnitObject& unit);
// The constants `num_items` and `num_accessories` plus the skills' offsets.
int get_num_items(UnitObject& unit);
int get_num_accessories(UnitObject& unit);
// How many of the unit's current skills carry that nid.
int num_stacks(const UnitObject& unit, std::string_view skill_nid);

// --- Ranges ---
// The distances from `minimum` to `maximum`, both included; empty when the
// minimum exceeds the maximum.
struct ItemRange {
  int minimum = 0;
  int maximum = -1;

  bool empty() const { return minimum > maximum; }
  bool contains(int distance) const { return distance >= minimum && distance <= maximum; }
  // The largest distance, 0 for an empty range.
  int largest() const { return empty() ? 0 : maximum; }
  int smallest() const { return empty() ? 0 : minimum; }
  std::vector<int> values() const;
};
// The item's range bounds raised to 0, moved by the unit's skills, the
// maximum then held to 0 .. the skills' limit. Without a unit, only the
// item's own bounds count.
ItemRange get_range(UnitObject* unit, ItemObject& item);
// The farthest distance of any available item the unit carries; 0 for none.
int get_max_range(UnitObject& unit);
// "<min>+" for a maximum of 99 or more, the project's translation of
// "Varies" for a negative maximum, "<min>-<max>" when the two differ, else
// the one number. With a unit the bounds are those of get_range; without
// one, the item's own bounds as they are.
std::string get_range_string(UnitObject* unit, ItemObject& item);

// --- Prices (whole numbers, cut toward zero) ---
// The item hook's price times the skills' factor (with a unit); 0 when the
// item has no price.
int buy_price(UnitObject* unit, ItemObject& item);
int sell_price(UnitObject* unit, ItemObject& item);
// The spent charges at the buy price per remaining charge, rounded up; 0
// for an item without uses. An item with no use left costs its
// `full_price` (0 when nothing answers), since there is no remaining
// charge to price the spent ones by.
int repair_price(UnitObject* unit, ItemObject& item);

// The uses left (`uses` in its data); nothing for an item without the
// `uses` component.
std::optional<int> uses_of(const ItemObject& item);
std::optional<int> starting_uses_of(const ItemObject& item);
void set_uses(ItemObject& item, int uses);

}  // namespace qv
