/*
 * Builds items and skills from database records and answers questions about them by combining
 * component hooks, skill hooks and project constants. Creation recurses through sub-items and
 * links each one to its holder; the inventory walks and recursive tests later follow those links.
 * Usability, range and price functions ask the item's hooks first and then let the unit's skills
 * adjust or veto the answer. The charges kept in an item's data decide whether it can be repaired
 * and at what cost.
 */
#include "engine/rules/item_funcs.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "data/database/database.h"
#include "engine/board/target_system.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_commands.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/equations.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// Whether the item, or an item it is a sub-item of, is made from that
// record: a record that lists itself, directly or further down, would
// otherwise make sub-items without end.
bool holds_itself(const ItemObject& item, const NID& subitem_nid) {
  // The walk climbs the parent links, so it catches indirect loops as well: if A lists B and B
  // lists A, making B's sub-items finds A one step up and refuses it.
  if (item.nid == subitem_nid) return true;
  for (std::shared_ptr<ItemObject> holder = item.parent_item.lock(); holder; holder = holder->parent_item.lock())
    if (holder->nid == subitem_nid) return true;
  return false;
}

}  // namespace

std::shared_ptr<ItemObject> create_item(const UnitObject* unit, const NID& item_nid, bool droppable,
                                        const std::shared_ptr<ItemObject>& parent, bool assign_ownership) {
  const ItemPrefab* prefab = db().items.get(item_nid);
  if (!prefab) {
    QV_ERROR("Couldn't find {}", item_nid);
    return nullptr;
  }
  std::shared_ptr<ItemObject> item = ItemObject::from_prefab(*prefab);
  if (unit && assign_ownership) item->owner_nid = unit->nid;
  // The owner is already set when the init hooks run, but the link to the parent is made only
  // afterwards.
  item_system::init(*item);

  if (parent) {
    item->point_components_at(parent.get());
    if (assign_ownership) {
      // The uid list and the pointer list grow together and must stay in the same order. The
      // parent owns the sub-item, while the link back is weak, so the two do not keep each other
      // alive.
      parent->subitem_uids.push_back(item->uid);
      parent->subitems.push_back(item);
      item->parent_item = parent;
    }
  } else {
    item->droppable = droppable;
  }

  // multi_item wins when a record has both components; the sequence is then not expanded.
  const ItemComponent* holder = item->component("multi_item");
  if (!holder) holder = item->component("sequence_item");
  if (holder && holder->value().is_sequence()) {
    // Copied: making a sub-item must not read a list it could change.
    const Value subitem_nids = holder->value();
    for (const Value& subitem_nid : subitem_nids.items()) {
      if (holds_itself(*item, subitem_nid.str())) {
        QV_ERROR("{} cannot hold {}: an item cannot be a sub-item of itself", item->nid, subitem_nid.str());
        continue;
      }
      // Ownership is passed as true even if this call had it off, because the sub-item must enter
      // item->subitems to be kept and found. The result can be dropped for that reason, and an
      // unknown nid is logged inside the call without stopping its siblings.
      create_item(unit, subitem_nid.str(), false, item, true);
    }
  }
  return item;
}

std::vector<std::shared_ptr<ItemObject>> create_items(const UnitObject* unit, std::span<const ItemEntry> entries) {
  std::vector<std::shared_ptr<ItemObject>> items;
  for (const ItemEntry& entry : entries) {
    if (std::shared_ptr<ItemObject> item = create_item(unit, entry.nid, entry.droppable))
      items.push_back(std::move(item));
    else
      QV_ERROR("Cannot find item with nid {}", entry.nid);
  }
  return items;
}

std::shared_ptr<SkillObject> create_skill(const UnitObject* unit, const NID& skill_nid) {
  const SkillPrefab* prefab = db().skills.get(skill_nid);
  if (!prefab) {
    QV_ERROR("Couldn't find skill {}", skill_nid);
    return nullptr;
  }
  std::shared_ptr<SkillObject> skill = SkillObject::from_prefab(*prefab);
  if (unit) skill->owner_nid = unit->nid;
  skill_system::init(*skill);

  // Only one level is made: the child is built here and not through create_skill, so an aura
  // component of its own makes no further skill.
  if (const SkillComponent* aura = skill->component("aura")) {
    const NID child_nid = aura->value().str();
    if (const SkillPrefab* child_prefab = db().skills.get(child_nid)) {
      std::shared_ptr<SkillObject> child = SkillObject::from_prefab(*child_prefab);
      skill_system::init(*child);
      // The uid and the parent link are set before the move below, which leaves child empty.
      skill->subskill_uid = child->uid;
      child->parent_skill = skill;
      skill->subskill = std::move(child);
    } else {
      QV_ERROR("Couldn't find skill {}", child_nid);
    }
  }
  return skill;
}

std::vector<std::shared_ptr<SkillObject>> create_skills(const UnitObject* unit, std::span<const NID> skill_nids) {
  std::vector<std::shared_ptr<SkillObject>> skills;
  for (const NID& nid : skill_nids)
    if (std::shared_ptr<SkillObject> skill = create_skill(unit, nid)) skills.push_back(std::move(skill));
  return skills;
}

// --- Item tests ---------------------------------------------------------------

bool is_magic(UnitObject*, ItemObject& item, int distance) {
  return item.has_component("magic") || (item.has_component("magic_at_range") && distance > 1);
}

// The range includes the unit's skill changes, so the same item can be ranged for one unit and not
// for another.
bool is_ranged(UnitObject& unit, ItemObject& item) { return get_range(&unit, item).largest() > 1; }

bool is_heal(ItemObject& item) {
  return item.has_component("heal") || item.has_component("magic_heal") || item.has_component("equation_heal");
}

bool is_mana_restore(ItemObject& item) {
  return item.has_component("mana_restore") || item.has_component("equation_mana_restore");
}

bool available(UnitObject& unit, ItemObject& item) {
  return item_system::available(&unit, &item) && skill_system::available(unit, &item);
}

bool has_magic(UnitObject& unit) {
  // The walk runs over a copy, so its iterators stay valid even if a hook changes the inventory.
  const ItemList items = unit.items;
  return std::any_of(items.begin(), items.end(), [&unit](const std::shared_ptr<ItemObject>& item) {
    // Distance 0 means that an item with only magic_at_range does not count here.
    return available(unit, *item) && is_magic(&unit, *item, 0);
  });
}

bool can_use(UnitObject& unit, ItemObject& item) {
  // The hooks are asked first, so the target search runs only for items that pass them; without a
  // target system the answer is false.
  if (!item_system::can_use(&unit, &item) || !available(unit, item)) return false;
  const std::unique_ptr<TargetSystem>& targets = game().target_system;
  return targets && !targets->get_valid_targets(unit, item).empty();
}

bool can_be_used_in_base(UnitObject& unit, ItemObject& item) {
  return item_system::can_use(&unit, &item) && item_system::can_use_in_base(&unit, &item) &&
         item_system::simple_target_restrict(&unit, &item) && available(unit, item);
}

bool can_repair(UnitObject* unit, ItemObject& item) {
  const std::optional<int> uses = uses_of(item);
  const std::optional<int> starting = starting_uses_of(item);
  // An item at 3 of 5 uses qualifies and one at 5 of 5 does not; without the uses component both
  // optionals are empty and the answer is false.
  return uses && starting && *uses < *starting && !item_system::unrepairable(unit, &item);
}

bool has_repair(UnitObject& unit) {
  const ItemList items = unit.items;
  return std::any_of(items.begin(), items.end(),
                     [&unit](const std::shared_ptr<ItemObject>& item) { return can_repair(&unit, *item); });
}

namespace {

// Tests the item itself before descending, and stops at the first match. Only multi-items are
// opened, so the parts of a sequence item are not tested.
template <typename Test>
bool any_recursive(UnitObject* unit, ItemObject& item, Test test) {
  if (test(unit, &item)) return true;
  if (!item.has_component("multi_item")) return false;
  return std::any_of(item.subitems.begin(), item.subitems.end(),
                     [&](const std::shared_ptr<ItemObject>& sub) { return any_recursive(unit, *sub, test); });
}

// How many of the unit's items are accessories (or, with `accessories`
// off, are not): counted without building the list.
int count_held(UnitObject& unit, bool accessories) {
  return static_cast<int>(std::count_if(unit.items.begin(), unit.items.end(), [&](const std::shared_ptr<ItemObject>& held) {
    // Comparing the hook's answer with the flag lets one count serve both slots.
    return item_system::is_accessory(&unit, held.get()) == accessories;
  }));
}

}  // namespace

bool is_weapon_recursive(UnitObject* unit, ItemObject& item) {
  return any_recursive(unit, item, [](UnitObject* u, ItemObject* i) { return item_system::is_weapon(u, i); });
}

bool is_spell_recursive(UnitObject* unit, ItemObject& item) {
  return any_recursive(unit, item, [](UnitObject* u, ItemObject* i) { return item_system::is_spell(u, i); });
}

// Full means that no further item fits, hence >= here against > in too_much_in_inventory: with a
// limit of 5, five held items are full but not too much.
bool inventory_full(UnitObject& unit, ItemObject& item) {
  if (item_system::is_accessory(&unit, &item)) return count_held(unit, true) >= get_num_accessories(unit);
  return count_held(unit, false) >= get_num_items(unit);
}

bool too_much_in_inventory(UnitObject& unit) {
  return count_held(unit, true) > get_num_accessories(unit) || count_held(unit, false) > get_num_items(unit);
}

// --- Inventory walks and counts ---------------------------------------------

namespace {

// A multi-item never appears itself, and one without sub-items adds nothing. For a sword and a
// multi-item M of a and b, this gives sword, a, b, while append_with_multiitems gives sword, a, b,
// M.
void append_leaves(const std::shared_ptr<ItemObject>& item, ItemList& out) {
  if (!item->has_component("multi_item")) {
    out.push_back(item);
    return;
  }
  for (const std::shared_ptr<ItemObject>& sub : item->subitems) append_leaves(sub, out);
}

void append_with_multiitems(const std::shared_ptr<ItemObject>& item, ItemList& out) {
  if (item->has_component("multi_item"))
    for (const std::shared_ptr<ItemObject>& sub : item->subitems) append_with_multiitems(sub, out);
  out.push_back(item);
}

int constant_number(std::string_view nid) { return whole_number(db().constants.value(nid)); }

}  // namespace

ItemList get_all_items(const UnitObject& unit) {
  ItemList out;
  out.reserve(unit.items.size());
  for (const std::shared_ptr<ItemObject>& item : unit.items) append_leaves(item, out);
  return out;
}

ItemList get_all_items_and_abilities(UnitObject& unit) {
  ItemList out = get_all_items(unit);
  // Abilities are added as they are: unlike the inventory items, a multi-item among them is not
  // replaced by its leaves.
  for (const auto& [name, ability] : skill_system::get_extra_abilities(unit)) out.push_back(ability);
  return out;
}

ItemList get_all_items_from_multi_item(const ItemObject& item) {
  ItemList out;
  if (item.has_component("multi_item"))
    for (const std::shared_ptr<ItemObject>& sub : item.subitems) append_leaves(sub, out);
  return out;
}

ItemList get_all_items_with_multiitems(const ItemList& items) {
  ItemList out;
  for (const std::shared_ptr<ItemObject>& item : items) append_with_multiitems(item, out);
  return out;
}

ItemList get_all_tradeable_items(UnitObject& unit) {
  ItemList out;
  // A multi-item is judged as a whole, and its sub-items are not asked.
  for (const std::shared_ptr<ItemObject>& item : unit.items)
    if (item_system::tradeable(&unit, item.get())) out.push_back(item);
  return out;
}

ItemList get_all_storeable_items(UnitObject& unit) {
  ItemList out;
  for (const std::shared_ptr<ItemObject>& item : unit.items)
    if (item_system::storeable(&unit, item.get())) out.push_back(item);
  return out;
}

int get_num_items(UnitObject& unit) {
  // Worked out at each call, so a change in the unit's skills shows at once; a constant of 5 with
  // an offset of 2 gives 7.
  return constant_number("num_items") + skill_system::num_items_offset(unit).value_or(0);
}

int get_num_accessories(UnitObject& unit) {
  return constant_number("num_accessories") + skill_system::num_accessories_offset(unit).value_or(0);
}

int num_stacks(const UnitObject& unit, std::string_view skill_nid) {
  const auto& skills = unit.skills();
  return static_cast<int>(std::count_if(skills.begin(), skills.end(),
                                        [skill_nid](const auto& skill) { return skill->nid == skill_nid; }));
}

// --- Ranges ------------------------------------------------------------------

std::vector<int> ItemRange::values() const {
  std::vector<int> out;
  for (int distance = minimum; distance <= maximum; ++distance) out.push_back(distance);
  return out;
}

ItemRange get_range(UnitObject* unit, ItemObject& item) {
  int minimum = std::max(0, item_system::minimum_range(unit, &item).value_or(0));
  int maximum = std::max(0, item_system::maximum_range(unit, &item).value_or(0));
  // Stands for no limit when no skill sets one; it also caps the maximum when there is no unit.
  int limit = 1000;
  if (unit) {
    maximum += whole_number(skill_system::modify_maximum_range(*unit, &item));
    minimum += whole_number(skill_system::modify_minimum_range(*unit, &item));
    limit = skill_system::limit_maximum_range(*unit, &item).value_or(1000);
  }
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires. Only the
  // maximum is held to the limit: bounds of 3 and 5 under a limit of 2 give 3 and 2, an empty
  // range whose largest() is 0.
  maximum = std::clamp(maximum, 0, std::max(0, limit));
  return {minimum, maximum};
}

int get_max_range(UnitObject& unit) {
  int farthest = 0;
  // Works on the leaves, so each sub-item of a multi-item counts with its own range and
  // availability.
  for (const std::shared_ptr<ItemObject>& item : get_all_items(unit))
    if (available(unit, *item)) farthest = std::max(farthest, get_range(&unit, *item).largest());
  return farthest;
}

std::string get_range_string(UnitObject* unit, ItemObject& item) {
  int minimum = 0;
  int maximum = 0;
  if (unit) {
    const ItemRange range = get_range(unit, item);
    minimum = range.smallest();
    maximum = range.largest();
  } else {
    // These bounds are not raised to 0, so a negative maximum can reach the Varies case below;
    // with a unit, largest() is at least 0.
    minimum = item_system::minimum_range(nullptr, &item).value_or(0);
    maximum = item_system::maximum_range(nullptr, &item).value_or(0);
  }
  // The order of the tests matters: bounds 1 and 99 must print as 1+ and not 1-99, and a negative
  // maximum must be caught before it is printed as a bound. Bounds 1 and 2 give 1-2, and 1 and 1
  // give 1.
  if (maximum >= 99) return fmt::format("{}+", minimum);
  if (maximum < 0) return db().translations.translate("Varies");
  if (minimum != maximum) return fmt::format("{}-{}", minimum, maximum);
  return fmt::format("{}", maximum);
}

// --- Prices -------------------------------------------------------------------

namespace {

int priced(std::optional<int> price, UnitObject* unit, ItemObject& item,
           std::optional<double> (*factor)(UnitObject&, ItemObject*)) {
  // A missing or zero price returns before the skills are asked. Otherwise the cast cuts the
  // fraction: 25 at a factor of 0.5 is 12.5 and becomes 12, and no factor counts as 1.0.
  if (!price || *price == 0) return 0;
  if (!unit) return *price;
  return static_cast<int>(*price * factor(*unit, &item).value_or(1.0));
}

}  // namespace

int buy_price(UnitObject* unit, ItemObject& item) {
  return priced(item_system::buy_price(unit, &item), unit, item, &skill_system::modify_buy_price);
}

int sell_price(UnitObject* unit, ItemObject& item) {
  return priced(item_system::sell_price(unit, &item), unit, item, &skill_system::modify_sell_price);
}

int repair_price(UnitObject* unit, ItemObject& item) {
  const std::optional<int> uses = uses_of(item);
  const std::optional<int> starting = starting_uses_of(item);
  if (!uses || !starting) return 0;
  // Must come before the division by the remaining uses. This price comes straight from the item
  // hook, without the skills' buying factor.
  if (*uses <= 0) return item_system::full_price(unit, &item).value_or(0);
  // ceil(spent x price / uses) in whole numbers: a fraction of a coin
  // computed in floating point could round a whole result up by one.
  const long long spent = *starting - *uses;
  // The buy price already carries the unit's factor and is cut to a whole number, and spent is a
  // long long so that the product is computed in the wider type.
  const long long total = spent * buy_price(unit, item);
  if (total <= 0) return 0;
  // Adding uses - 1 rounds the division up: 7 of 10 uses left at a price of 10 gives a total of
  // 30, and (30 + 6) / 7 is 5.
  return static_cast<int>((total + *uses - 1) / *uses);
}

std::optional<int> uses_of(const ItemObject& item) {
  // An empty answer means the item does not count uses, while 0 means they are used up; can_repair
  // and repair_price depend on the difference.
  if (!item.has_component("uses")) return std::nullopt;
  return whole_number(item.data.get("uses", 0));
}

std::optional<int> starting_uses_of(const ItemObject& item) {
  if (!item.has_component("uses")) return std::nullopt;
  return whole_number(item.data.get("starting_uses", 0));
}

// Writes the number as given, without holding it to the starting uses, which stay unchanged.
void set_uses(ItemObject& item, int uses) { item.data.set_item("uses", uses); }

}  // namespace qv
