// The unit's inventory and equipment: adding, moving and removing items,
// equipping them, and the weapon experience its items need.
//
// Each operation copies the item pointers it is given first: a caller may
// pass an element of `items` or an equipped slot that the operation changes.

#include <algorithm>
#include <array>

#include "data/database/database.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/epoch.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "utilities/logging.h"

namespace qv {

namespace {

using ItemPtr = std::shared_ptr<ItemObject>;

bool is_accessory(UnitObject& unit, const ItemPtr& item) { return item_system::is_accessory(&unit, item.get()); }

// Calls `visit` on the held items in get_all_items order (each multi-item
// replaced by its sub-items) until it answers true, without making that
// list. Walks by position, so a hook that changes the inventory on the way
// cannot send the walk past the end of a list.
template <typename Visit>
bool any_held_leaf(const std::vector<ItemPtr>& items, Visit& visit) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ItemPtr item = items[i];
    if (item->has_component("multi_item") ? any_held_leaf(item->subitems, visit) : visit(item)) return true;
  }
  return false;
}

// Whether each item asked so far is an accessory. An inventory is small:
// its answers fit in place, so keeping them takes no heap block; a longer
// list (sub-items counted) goes on in a vector.
class AccessoryAnswers {
 public:
  const bool* find(const ItemObject* item) const {
    for (std::size_t i = 0; i < std::min(count_, kInPlace); ++i)
      if (in_place_[i].first == item) return &in_place_[i].second;
    for (const auto& [held, answer] : more_)
      if (held == item) return &answer;
    return nullptr;
  }
  void add(const ItemObject* item, bool answer) {
    if (count_ < kInPlace)
      in_place_[count_] = {item, answer};
    else
      more_.emplace_back(item, answer);
    ++count_;
  }
  void clear() {
    count_ = 0;
    more_.clear();
  }

 private:
  static constexpr std::size_t kInPlace = 16;
  std::array<std::pair<const ItemObject*, bool>, kInPlace> in_place_{};
  std::size_t count_ = 0;
  std::vector<std::pair<const ItemObject*, bool>> more_;
};

}  // namespace

std::vector<ItemPtr> UnitObject::accessories() {
  std::vector<ItemPtr> out;
  for (const ItemPtr& item : items)
    if (is_accessory(*this, item)) out.push_back(item);
  return out;
}

std::vector<ItemPtr> UnitObject::nonaccessories() {
  std::vector<ItemPtr> out;
  for (const ItemPtr& item : items)
    if (!is_accessory(*this, item)) out.push_back(item);
  return out;
}

bool UnitObject::can_equip(ItemObject& item) { return item_system::equippable(this, &item) && available(*this, item); }

void UnitObject::add_item(const ItemPtr& item) { insert_item(items.size(), item); }

void UnitObject::insert_item(std::size_t index, const ItemPtr& item_ref) {
  const ItemPtr item = item_ref;  // the caller may pass an element of `items`
  const auto held = std::find(items.begin(), items.end(), item);
  if (held != items.end()) {
    items.erase(held);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(index, items.size())), item);
    epoch::alter_state();
    return;
  }
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(index, items.size())), item);
  item->change_owner(nid);
  epoch::alter_state();
  item_system::on_add_item(this, item.get());
  skill_system::on_add_item(*this, item.get());
}

void UnitObject::bring_to_top_item(const ItemPtr& item_ref) {
  const ItemPtr item = item_ref;
  const auto held = std::find(items.begin(), items.end(), item);
  if (held == items.end()) return;
  items.erase(held);
  const std::size_t index = is_accessory(*this, item) ? nonaccessories().size() : 0;
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), item);
  epoch::alter_state();
}

void UnitObject::remove_item(const ItemPtr& item_ref) {
  const ItemPtr item = item_ref;
  const auto held = std::find(items.begin(), items.end(), item);
  if (held == items.end()) {
    QV_WARNING("{} does not carry {}; nothing removed", nid, item ? item->str() : std::string("no item"));
    return;
  }
  items.erase(held);
  if (item == equipped_weapon || item == equipped_accessory) {
    unequip(item);
  } else if (item->has_component("multi_item")) {
    const ItemList subitems = get_all_items_from_multi_item(*item);
    const auto among = [&subitems](const ItemPtr& equipped) {
      return equipped && std::find(subitems.begin(), subitems.end(), equipped) != subitems.end();
    };
    if (among(equipped_weapon))
      unequip(equipped_weapon);
    else if (among(equipped_accessory))
      unequip(equipped_accessory);
  }
  item->change_owner(std::nullopt);
  epoch::alter_state();
  skill_system::on_remove_item(*this, item.get());
  item_system::on_remove_item(this, item.get());
}

void UnitObject::equip(const ItemPtr& item_ref) {
  const ItemPtr item = item_ref;
  const bool accessory = is_accessory(*this, item);
  if ((accessory && item == equipped_accessory) || item == equipped_weapon) return;
  ItemPtr& slot = accessory ? equipped_accessory : equipped_weapon;
  if (slot)
    unequip(ItemPtr(slot), item);
  else
    slot = item;
  epoch::alter_state();
  item_system::on_equip_item(this, item.get());
  skill_system::on_equip_item(*this, item.get());
}

void UnitObject::unequip(const ItemPtr& item_ref, const ItemPtr& swap_to_ref) {
  const ItemPtr item = item_ref;  // either may be an equipped slot this call changes
  const ItemPtr swap_to = swap_to_ref;
  if (!item || (item != equipped_weapon && item != equipped_accessory)) return;
  (is_accessory(*this, item) ? equipped_accessory : equipped_weapon) = swap_to;
  epoch::alter_state();
  skill_system::on_unequip_item(*this, item.get());
  item_system::on_unequip_item(this, item.get());
}

void UnitObject::autoequip() {
  // Whether an item is an accessory, asked once per item; forgotten after
  // each equip or unequip, which can change the unit's skills and so the
  // answer.
  AccessoryAnswers known;
  const auto accessory = [&](const ItemPtr& item) {
    if (const bool* answer = known.find(item.get())) return *answer;
    const bool answer = is_accessory(*this, item);
    known.add(item.get(), answer);
    return answer;
  };
  const auto fill_slot = [&](const ItemPtr& (UnitObject::*equipped)() const, bool accessories) {
    if (const ItemPtr current = (this->*equipped)(); current && !can_equip(*current)) {
      unequip(current);
      known.clear();
    }
    if ((this->*equipped)()) return;
    auto equip_first = [&](const ItemPtr& item) {
      if (accessory(item) != accessories || !can_equip(*item)) return false;
      equip(item);
      known.clear();
      return true;
    };
    any_held_leaf(items, equip_first);
  };
  fill_slot(&UnitObject::get_weapon, false);
  fill_slot(&UnitObject::get_accessory, true);
  // The non-accessories first, then the accessories, each in held order;
  // usually they are already.
  if (std::is_partitioned(items.begin(), items.end(), [&](const ItemPtr& item) { return !accessory(item); })) return;
  ItemList ordered;
  ordered.reserve(items.size());
  for (const ItemPtr& item : items)
    if (!accessory(item)) ordered.push_back(item);
  for (const ItemPtr& item : items)
    if (accessory(item)) ordered.push_back(item);
  if (ordered != items) {
    items = std::move(ordered);
    epoch::alter_state();
  }
}

void UnitObject::calculate_needed_wexp_from_items() {
  for (const ItemPtr& item : get_all_items(*this)) {
    const std::optional<NID> rank_nid = item_system::weapon_rank(this, item.get());
    if (!rank_nid) continue;
    const WeaponRank* rank = db().weapon_ranks.get(*rank_nid);
    const std::optional<NID> weapon_type = item_system::weapon_type(this, item.get());
    if (!rank || !weapon_type) continue;
    if (wexp.get(*weapon_type, 0) < rank->requirement) wexp.set(*weapon_type, rank->requirement);
  }
}

}  // namespace qv
