/*
 * Moves items between the party's units and the convoy, refills worn copies from duplicates, and
 * equips one unit or the whole party automatically. The party and the item mover sit in the model
 * seams and are created on first use. Transfers go through the mover, while refills set use counts
 * and edit the convoy list directly. Automatic equipping first stores what the units hold, then
 * builds sorted candidate lists and takes from them. Those lists are copies, so the convoy may
 * shrink while they are walked, and membership is checked again where an entry may have gone.
 */
#include "engine/rules/convoy_funcs.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "engine/component_system/item_system.h"
#include "engine/game/model_seams.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/convoy_party.h"
#include "engine/rules/equations.h"
#include "engine/rules/item_funcs.h"
#include "engine/actions/action_item_mover.h"
#include "engine/game/game_state.h"
#include "utilities/logging.h"
#include "utilities/static_random.h"

namespace qv::convoy_funcs {

namespace {

// Returns the seam's own slot by reference, so the default made here stays for later callers.
std::shared_ptr<ConvoyParty>& installed_party() {
  std::shared_ptr<ConvoyParty>& party = model_seams().convoy_party;
  if (!party) party = std::make_shared<GameConvoyParty>();
  return party;
}

std::shared_ptr<ItemMover>& installed_mover() {
  std::shared_ptr<ItemMover>& mover = model_seams().item_mover;
  if (!mover) mover = std::make_shared<ActionItemMover>(game());
  return mover;
}

// An item without a use count reads as 0 here, the same as one that is used up.
int uses_left(const ItemObject& item) { return uses_of(item).value_or(0); }

bool holds_nid(const UnitObject& unit, const std::string& nid) {
  return std::any_of(unit.items.begin(), unit.items.end(), [&nid](const ItemPtr& held) { return held->nid == nid; });
}

// Compares pointers, not nids: another copy of the same item does not count.
bool in_convoy(const ItemPtr& item) {
  const std::vector<ItemPtr>& convoy = party().convoy();
  return std::find(convoy.begin(), convoy.end(), item) != convoy.end();
}

// Takes a copy emptied by a refill out of the convoy and out of play.
void discard_empty_copy(const ItemPtr& donor) {
  std::vector<ItemPtr>& convoy = party().convoy();
  convoy.erase(std::remove(convoy.begin(), convoy.end(), donor), convoy.end());
  party().unregister_item(*donor);
  QV_DEBUG("{} was used up refilling a copy and leaves the convoy", donor->str());
}

// The convoy's items the unit may use that the hook calls weapons (spells),
// in weapon order.
template <typename Test>
std::vector<ItemPtr> convoy_kind(UnitObject* unit, Test is_kind) {
  // The kind is asked without a unit, so it depends on the item alone. A null unit skips the
  // availability test and admits the whole convoy.
  std::vector<ItemPtr> out;
  for (const ItemPtr& item : party().convoy())
    if (is_kind(nullptr, item.get()) && (!unit || available(*unit, *item))) out.push_back(item);
  sort_weapon_order(out);
  return out;
}

std::vector<ItemPtr> convoy_weapons(UnitObject* unit = nullptr) {
  return convoy_kind(unit, [](UnitObject* u, ItemObject* i) { return item_system::is_weapon(u, i); });
}

std::vector<ItemPtr> convoy_spells(UnitObject* unit = nullptr) {
  return convoy_kind(unit, [](UnitObject* u, ItemObject* i) { return item_system::is_spell(u, i); });
}

// Takes the first item of the list still in the convoy whose nid the unit
// does not hold and for which it has room; false when there is none.
bool take_first_wanted(const std::vector<ItemPtr>& candidates, UnitObject& unit) {
  // The candidates may have been listed before earlier takes, hence the fresh convoy check.
  // Because of the nid check, repeated calls give the unit different items rather than several
  // copies of one.
  for (const ItemPtr& item : candidates) {
    if (in_convoy(item) && !holds_nid(unit, item->nid) && !inventory_full(unit, *item)) {
      take_item(item, unit);
      return true;
    }
  }
  return false;
}

void store_all(UnitObject& unit) {
  for (const ItemPtr& item : get_all_storeable_items(unit)) store_item(item, unit);
}

// Of the recipients that `eligible` admits, the one that `better_or_equal`
// ranks highest; among equals the last in their order.
template <typename Eligible, typename BetterOrEqual>
UnitObject* pick_recipient(const UnitList& recipients, Eligible eligible, BetterOrEqual better_or_equal) {
  // Stays null when nobody is eligible, so callers must test the result. A comparison that accepts
  // equals lets a later unit replace an earlier one: with item counts 2, 1, 1 and fewest wanted,
  // the third unit wins.
  UnitObject* chosen = nullptr;
  for (const std::shared_ptr<UnitObject>& unit : recipients)
    if (eligible(*unit) && (!chosen || better_or_equal(*unit, *chosen))) chosen = unit.get();
  return chosen;
}

void hand_out_by_fewest_items(const std::vector<ItemPtr>& items, const UnitList& recipients) {
  for (const ItemPtr& item : items) {
    if (!in_convoy(item)) continue;
    // Chosen anew for each item, since every take changes the item counts and what the recipients
    // hold. An item nobody can accept stays in the convoy.
    UnitObject* recipient = pick_recipient(
        recipients,
        [&item](UnitObject& unit) {
          return !inventory_full(unit, *item) && available(unit, *item) && !holds_nid(unit, item->nid);
        },
        [](UnitObject& unit, UnitObject& best) { return unit.items.size() <= best.items.size(); });
    if (recipient) take_item(item, *recipient);
  }
}

}  // namespace

void install(std::shared_ptr<ConvoyParty> party_source, std::shared_ptr<ItemMover> item_mover) {
  // Empty parts are made again as the defaults when next asked for.
  model_seams().convoy_party = std::move(party_source);
  model_seams().item_mover = std::move(item_mover);
}

ConvoyParty& party() { return *installed_party(); }

ItemMover& mover() { return *installed_mover(); }

void sort_weapon_order(std::vector<ItemPtr>& items) {
  // Ranks compare as text, with a missing rank first. Subtracting from 1000 puts more uses earlier
  // within a rank: 40 uses give 960 and 15 give 985, so the 40 comes first.
  const auto key = [](const ItemPtr& item) {
    return std::make_tuple(item_system::weapon_rank(nullptr, item.get()).value_or(""), 1000 - uses_left(*item));
  };
  std::stable_sort(items.begin(), items.end(), [&key](const ItemPtr& a, const ItemPtr& b) { return key(a) < key(b); });
}

std::vector<ItemPtr> heal_order(const std::vector<ItemPtr>& items) {
  std::vector<ItemPtr> out;
  for (const ItemPtr& item : items)
    if (item->has_component("heal")) out.push_back(item);
  // Negating the amount puts the strongest healing first, and equal strength favours fewer uses:
  // 20 healing with 3 uses precedes 20 with 8, which precedes 10 with 1.
  const auto heal = [](const ItemPtr& item) { return whole_number(item->component("heal")->value()); };
  std::stable_sort(out.begin(), out.end(), [&heal](const ItemPtr& a, const ItemPtr& b) {
    return std::make_tuple(-heal(a), uses_left(*a)) < std::make_tuple(-heal(b), uses_left(*b));
  });
  return out;
}

bool can_restock(const ItemObject& item) {
  const std::optional<int> uses = uses_of(item);
  const std::optional<int> starting = starting_uses_of(item);
  // Items without a use count or a starting count, and full ones, can't be refilled.
  if (!uses || !starting || *uses >= *starting) return false;
  const std::vector<ItemPtr>& convoy = party().convoy();
  return std::any_of(convoy.begin(), convoy.end(),
                     [&item](const ItemPtr& other) { return other.get() != &item && other->nid == item.nid; });
}

void restock(ItemObject& item) {
  if (!can_restock(item)) return;
  // Donors are gathered into their own list because discard_empty_copy erases from the convoy
  // during the loop below.
  std::vector<ItemPtr> donors;
  for (const ItemPtr& other : party().convoy())
    if (other.get() != &item && other->nid == item.nid) donors.push_back(other);
  // The emptiest copies are spent first, so small remainders are used up before fuller copies are
  // touched.
  std::stable_sort(donors.begin(), donors.end(),
                   [](const ItemPtr& a, const ItemPtr& b) { return uses_left(*a) < uses_left(*b); });
  const int starting = starting_uses_of(item).value_or(0);
  for (const ItemPtr& donor : donors) {
    // With 30 starting uses, an item at 25 and donors at 3 and 10: the first gives 3 and is
    // discarded, then the need is 2, leaving the second donor at 8.
    const int need = starting - uses_left(item);
    if (need <= 0) break;
    const int given = std::min(need, uses_left(*donor));
    set_uses(item, uses_left(item) + given);
    set_uses(*donor, uses_left(*donor) - given);
    if (uses_left(*donor) <= 0) discard_empty_copy(donor);
  }
}

void restock_convoy() {
  // Holding shared pointers keeps copies alive here after a refill has removed them from the
  // convoy.
  std::vector<ItemPtr> refillable;
  for (const ItemPtr& item : party().convoy())
    if (can_restock(*item)) refillable.push_back(item);
  std::stable_sort(refillable.begin(), refillable.end(),
                   [](const ItemPtr& a, const ItemPtr& b) { return uses_left(*a) > uses_left(*b); });
  // A copy drained as a donor earlier in this pass has 0 uses and is already out of the convoy, so
  // it must not be refilled.
  for (const ItemPtr& item : refillable)
    if (uses_left(*item) > 0) restock(*item);
}

void take_item(const ItemPtr& item, UnitObject& unit) { mover().take_item_from_convoy(unit, item); }

void give_item(const ItemPtr& item, UnitObject& owner, UnitObject& unit) { mover().move_item(owner, unit, item); }

void store_item(const ItemPtr& item, UnitObject& unit) { mover().store_item(unit, item); }

// The convoy side decides the kind of trade: no item means the unit's item is simply stored, an
// item with an owner is swapped with that unit, and any other is swapped with the convoy.
void trade_items(const ItemPtr& convoy_item, const ItemPtr& unit_item, UnitObject& unit) {
  if (!convoy_item) {
    store_item(unit_item, unit);
  } else if (convoy_item->owner_nid) {
    // A unit's item listed beside the convoy: trade with that unit.
    std::shared_ptr<UnitObject> owner;
    for (const std::shared_ptr<UnitObject>& member : party().units())
      if (member->nid == *convoy_item->owner_nid) owner = member;
    if (!owner) {
      QV_ERROR("No unit {} of the party holds {}; no trade", *convoy_item->owner_nid, convoy_item->str());
      return;
    }
    mover().trade_item(unit, *owner, unit_item, convoy_item);
  } else {
    mover().trade_item_with_convoy(unit, convoy_item, unit_item);
  }
}

// Storing first puts the unit's own storeable items among the candidates, so it may get them back.
// The unit then tries for four weapons, or two spells and two weapons if it can use any convoy
// spell, and finally one healing item.
void optimize(UnitObject& unit) {
  store_all(unit);
  const std::vector<ItemPtr> weapons = convoy_weapons(&unit);
  const std::vector<ItemPtr> spells = convoy_spells(&unit);
  int weapon_count = 4;
  if (!spells.empty()) {
    for (int i = 0; i < 2; ++i) take_first_wanted(spells, unit);
    weapon_count = 2;
  }
  for (int i = 0; i < weapon_count; ++i) take_first_wanted(weapons, unit);
  take_first_wanted(heal_order(party().convoy()), unit);
}

void optimize_all(const Shuffler& shuffle) {
  const UnitList members = party().units();
  // Every member gives up items, but only those on the map or carried receive any below. Refilling
  // comes between the two, while the copies are together in the convoy.
  for (const std::shared_ptr<UnitObject>& unit : members) store_all(*unit);
  restock_convoy();

  UnitList recipients;
  for (const std::shared_ptr<UnitObject>& unit : members)
    if (party().on_map_or_carried(*unit)) recipients.push_back(unit);
  // Ties go to the last unit in the list, so the shuffle decides among equals. A caller can pass
  // its own shuffler to control that order.
  if (shuffle) {
    shuffle(recipients);
  } else {
    static_random::r().other_random.shuffle(recipients);
  }

  hand_out_by_fewest_items(convoy_weapons(), recipients);
  hand_out_by_fewest_items(convoy_spells(), recipients);
  // Listed after the weapons and spells are handed out, so it holds only what is left. Each
  // healing item goes to the unit with the highest maximum HP that has room and holds no healing
  // item yet.
  for (const ItemPtr& item : heal_order(party().convoy())) {
    const auto holds_healing = [](const UnitObject& unit) {
      return std::any_of(unit.items.begin(), unit.items.end(),
                         [](const ItemPtr& held) { return held->has_component("heal"); });
    };
    UnitObject* recipient = pick_recipient(
        recipients, [&](UnitObject& unit) { return !inventory_full(unit, *item) && !holds_healing(unit); },
        [](UnitObject& unit, UnitObject& best) { return unit.get_max_hp() >= best.get_max_hp(); });
    if (recipient) take_item(item, *recipient);
  }
}

}  // namespace qv::convoy_funcs
