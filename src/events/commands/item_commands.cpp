// Giving, taking, equipping and moving items between units and convoys,
// and opening the convoy for a unit.

#include <algorithm>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/item_actions.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "events/commands/command_banner.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/item_lookup.h"
#include "events/event.h"
#include "events/event_services.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// An empty or absent argument becomes no value rather than an empty nid, leaving the choice of
// party to whoever receives it.
std::optional<NID> party_argument(const CommandArguments& args, std::string_view name = "party") {
  const std::string party = args.text(name);
  return party.empty() ? std::nullopt : std::optional<NID>(party);
}

// An existing item leaves the inventory or convoy that still holds it, so
// no item is ever held twice.
void take_from_holder(GameState& g, const std::shared_ptr<ItemObject>& item) {
  // The recorded owner is only a hint: the item must really be in that unit's inventory, otherwise
  // the convoys are searched. Items are compared by pointer, so another item with the same nid
  // does not count.
  if (item->owner_nid) {
    if (auto owner = g.get_unit(*item->owner_nid); owner && std::ranges::count(owner->items, item)) {
      action::apply(std::make_shared<RemoveItem>(owner, item));
      return;
    }
  }
  for (const auto& [nid, party] : g.parties) {
    if (std::ranges::count(party->convoy, item)) {
      // Returning straight after the action matters, as it may alter the convoy just searched.
      action::apply(std::make_shared<RemoveItemFromConvoy>(item, nid));
      return;
    }
  }
}

// A new item of a database nid (registered with its sub-items), else the
// registered item of a uid, taken from whoever holds it.
std::shared_ptr<ItemObject> new_or_existing_item(GameState& g, const std::string& text) {
  // Database nids come first, so a text that is both a nid and a valid uid makes a new item. The
  // sub-items are registered along with it so that they too can be found by uid.
  if (g.services().database().items.get(text)) {
    auto item = create_item(nullptr, text);
    if (!item) return nullptr;
    g.register_item(item);
    for (const auto& sub : item->subitems) g.register_item(sub);
    return item;
  }
  const std::optional<UID> uid = as_uid(text);
  auto item = uid ? g.get_item(*uid) : nullptr;
  // The item is already out of its old place when it is returned, so the caller must put it
  // somewhere or it is held by nobody.
  if (item) take_from_holder(g, item);
  return item;
}

// The banner arguments carry the nid and uid, not the objects themselves.
Value acquired(const UnitObject& unit, const ItemObject& item) {
  return Value::dict({{"unit", Value(unit.nid)}, {"item", Value(item.uid)}});
}
Value sent(const ItemObject& item) { return Value::dict({{"item", Value(item.uid)}}); }

// There are four endings: a full unit with "no_choice" sends the item to the convoy, a full unit
// without it gets the item and the discard screen, a unit with room just gets it, and with no unit
// it goes to the convoy.
void give_item(Event& event, const CommandArguments& args, const FlagSet& flags) {
  GameState& g = event.game_state();
  const Value holder = args.value("global_unit_or_convoy");
  std::shared_ptr<UnitObject> unit;
  // The receiver is settled before the item is made or taken, so an unknown unit neither registers
  // a new item nor strips an existing one from its holder. From here on a null unit means the
  // convoy.
  if (!names_convoy(holder)) {
    unit = _get_unit(event, holder);
    if (!unit) {
      QV_ERROR("give_item: Couldn't find unit with nid {}", holder.str());
      return;
    }
  }
  const std::string item_text = item_reference(args, "item");
  auto item = new_or_existing_item(g, item_text);
  if (!item) {
    QV_ERROR("give_item: Couldn't find item with nid {}", item_text);
    return;
  }
  // Set either way, so an existing item that was droppable loses the mark when the flag is absent.
  action::apply(std::make_shared<SetDroppable>(item, flags.contains("droppable")));
  const bool banner = !flags.contains("no_banner");

  if (unit && inventory_full(*unit, *item)) {
    if (flags.contains("no_choice")) {
      action::apply(std::make_shared<PutItemInConvoy>(item));
      if (banner) show_banner(event, "SentToConvoy", sent(*item));
      return;
    }
    // The item is given although the inventory is full, so the unit is over its limit until the
    // discard screen settles it. The three memory entries tell that screen the unit, the new item
    // and whether it must be kept, and are written before the state is requested.
    action::apply(std::make_shared<GiveItem>(unit, item));
    g.memory().set_item("item_discard_current_unit", Value::make_object("UnitObject", Value(unit->nid)));
    g.memory().set_item("item_discard_new_item", Value::make_object("ItemObject", Value(item->uid)));
    g.memory().set_item("item_discard_force_give", Value(flags.contains("force_give")));
    // Pushed first, so the banner above it shows before the discard screen.
    g.state().change("item_discard");
    event.state = EventRunState::paused;
    if (banner) show_banner(event, "AcquiredItem", acquired(*unit, *item));
    return;
  }
  if (unit) {
    action::apply(std::make_shared<GiveItem>(unit, item));
    if (banner) show_banner(event, "AcquiredItem", acquired(*unit, *item));
    return;
  }
  action::apply(std::make_shared<PutItemInConvoy>(item, party_argument(args)));
  if (banner) show_banner(event, "SentToConvoy", sent(*item));
}

// Equips an item the unit already holds; nothing is given here. "recursive" is passed on to the
// lookup in the unit's items.
void equip_item(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const Value holder = args.value("global_unit");
  auto unit = _get_unit(event, holder);
  if (!unit) {
    QV_ERROR("equip_item: Couldn't find unit with nid {}", holder.str());
    return;
  }
  const std::string reference = item_reference(args, "item");
  auto item = find_item(unit->items, reference, flags.contains("recursive"));
  if (!item) {
    QV_ERROR("Couldn't find item with id {}", reference);
    QV_ERROR("equip_item: Item {} was invalid, see above", reference);
    return;
  }
  // A multi item is never equipped as a whole: the first sub-item the unit can equip is taken, in
  // stored order. With three sub-items of which the second and third qualify, the second is
  // equipped.
  if (item->has_component("multi_item")) {
    for (const auto& sub : item->subitems) {
      if (unit->can_equip(*sub)) {
        action::apply(std::make_shared<EquipItem>(unit, sub));
        return;
      }
    }
    QV_ERROR("equip_item: No valid subitem to equip in {}", item->nid);
    return;
  }
  if (!unit->can_equip(*item)) {
    QV_ERROR("equip_item: {} is not an item that can be equipped", item->nid);
    return;
  }
  action::apply(std::make_shared<EquipItem>(unit, item));
}

// The lookup decides whether the item is in a convoy or with a unit, and the matching action
// follows. Only removal from a unit shows a banner.
void remove_item(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const std::optional<NID> party = party_argument(args);
  // The same party goes to the lookup and to the removal below, so both act on one convoy.
  auto held = _get_item_in_inventory(event, args.value("global_unit_or_convoy"), item_reference(args, "item"), false,
                                     party);
  if (!held) {
    QV_ERROR("remove_item: Either unit or item was invalid, see above");
    return;
  }
  if (held->in_convoy()) {
    action::apply(std::make_shared<RemoveItemFromConvoy>(held->item, party));
    return;
  }
  action::apply(std::make_shared<RemoveItem>(held->unit, held->item));
  // The banner names the record, whatever the item was renamed to.
  if (!flags.contains("no_banner"))
    show_banner(event, "TakeItem", Value::dict({{"unit", Value(held->unit->nid)}, {"item_nid", Value(held->item->nid)}}));
}

// Settles the giver and the item, then the receiver, and changes nothing until all checks have
// passed. A null giving_unit stands for the convoy in the steps after the lookup.
void move_item(Event& event, const CommandArguments& args, const FlagSet&) {
  GameState& g = event.game_state();
  const Value giver = args.value("giver");
  const Value receiver = args.value("receiver");
  std::shared_ptr<UnitObject> giving_unit;
  std::shared_ptr<ItemObject> item;
  if (args.contains("item")) {
    auto held = _get_item_in_inventory(event, giver, item_reference(args, "item"));
    if (!held) {
      QV_ERROR("move_item: Either unit or item was invalid, see above");
      return;
    }
    giving_unit = held->unit;
    item = held->item;
  } else {
    // Without an item named, the last one held is moved: from a list of A, B, C that is C. The
    // pointer refers to the live list of the convoy or unit, so it is read before any action runs.
    const ItemList* items = nullptr;
    if (names_convoy(giver)) {
      items = &g.get_party().convoy;
    } else {
      giving_unit = _get_unit(event, giver);
      if (!giving_unit) {
        QV_ERROR("Could not find unit {}", giver.str());
        return;
      }
      items = &giving_unit->items;
    }
    // The last element of an empty list must not be read, so this test has to come first.
    if (items->empty()) {
      QV_WARNING("Unit {} has no items", giver.str());
      return;
    }
    item = items->back();
  }
  const bool to_convoy = names_convoy(receiver);
  std::shared_ptr<UnitObject> receiving_unit;
  if (!to_convoy) {
    receiving_unit = _get_unit(event, receiver);
    if (!receiving_unit) {
      QV_ERROR("Could not find unit {}", receiver.str());
      return;
    }
  }
  // This also guarantees a giving unit for the removal in the next branch.
  if (!giving_unit && to_convoy) {
    QV_WARNING("No change, since moving from current convoy to current convoy");
    return;
  }
  if (to_convoy) {
    action::apply(std::make_shared<RemoveItem>(giving_unit, item));
    action::apply(std::make_shared<PutItemInConvoy>(item));
    return;
  }
  // Tested before anything is taken, so a refused move leaves the item with its giver.
  if (inventory_full(*receiving_unit, *item)) {
    QV_WARNING("No space in unit {}'s inventory", receiving_unit->nid);
    return;
  }
  if (giving_unit)
    action::apply(std::make_shared<MoveItem>(giving_unit, receiving_unit, item));
  else
    action::apply(std::make_shared<TakeItemFromConvoy>(receiving_unit, item));
}

// Moves an item from one party's convoy to another's. The item is found before either action runs,
// so an unknown reference leaves both convoys as they were.
void move_item_between_convoys(Event& event, const CommandArguments& args, const FlagSet&) {
  GameState& g = event.game_state();
  const NID from = args.text("party1");
  const NID to = args.text("party2");
  g.get_party(to);  // built on first use
  const std::string reference = item_reference(args, "item");
  auto item = find_item(g.get_party(from).convoy, reference);
  if (!item) {
    QV_ERROR("Couldn't find item with id {}", reference);
    return;
  }
  // The local pointer keeps the item alive between leaving one convoy and entering the other.
  action::apply(std::make_shared<RemoveItemFromConvoy>(item, from));
  action::apply(std::make_shared<PutItemInConvoy>(item, to));
}

// Pauses the event and requests the "transition_to" state, leaving the unit, the name of the state
// to follow and the flag in the game's memory. An unknown unit returns before the pause, so the
// event is not left waiting for a screen that never opens.
void open_convoy(Event& event, const CommandArguments& args, const FlagSet& flags) {
  GameState& g = event.game_state();
  const Value holder = args.value("global_unit");
  auto unit = _get_unit(event, holder);
  if (!unit) {
    QV_ERROR("open_convoy: Couldn't find unit with nid {}", holder.str());
    return;
  }
  event.state = EventRunState::paused;
  g.memory().set_item("current_unit", Value::make_object("UnitObject", Value(unit->nid)));
  g.memory().set_item("next_state", Value("supply_items"));
  g.memory().set_item("include_other_units", Value(flags.contains("include_other_units")));
  g.state().change("transition_to");
}

}  // namespace

// These names are what the catalog knows the commands by; the log messages repeat them as plain
// text, so a rename has to be made in both places.
void register_item_commands(EventCommandCatalog& catalog) {
  catalog.add("give_item", give_item);
  catalog.add("equip_item", equip_item);
  catalog.add("remove_item", remove_item);
  catalog.add("move_item", move_item);
  catalog.add("move_item_between_convoys", move_item_between_convoys);
  catalog.add("open_convoy", open_convoy);
}

}  // namespace qv
