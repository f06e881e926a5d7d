// Adding sub-items to a multi-item and taking them out again.

#include <algorithm>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/item_actions.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/item_lookup.h"
#include "events/event.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// The action takes the owner as a nid; an empty optional stands for the convoy.
std::optional<NID> owner_of(const HeldItem& held) {
  return held.unit ? std::optional<NID>(held.unit->nid) : std::nullopt;
}

std::string holder_name(const HeldItem& held) { return held.unit ? held.unit->nid : "convoy"; }

void add_item_to_multiitem(Event& event, const CommandArguments& args, const FlagSet& flags) {
  GameState& g = event.game_state();
  auto held = held_item_of(event, args, "add_item_to_multiitem", "multi_item");
  if (!held) return;
  const auto& multi = held->item;
  if (!multi->has_component("multi_item")) {
    QV_ERROR("add_item_to_muliitem: Item {} is not a multi-item!", multi->nid);
    return;
  }
  const std::optional<NID> owner = owner_of(*held);
  const std::string child_text = item_reference(args, "child_item");
  const std::optional<UID> uid = as_uid(child_text);
  // A child that reads as a whole number is first tried as the uid of an existing item. "42" picks
  // item 42 if the game has one, and otherwise falls through to the database check as a nid.
  std::shared_ptr<ItemObject> child = uid ? g.get_item(*uid) : nullptr;
  if (!child && !event.services().database().items.get(child_text)) {
    QV_ERROR("add_item_to_multiitem: Couldn't find item with nid {}", child_text);
    return;
  }
  const std::string child_nid = child ? child->nid : child_text;
  // Duplicates are judged by nid, so another copy with a different uid also counts. Testing before
  // create_item means a refused add leaves no newly registered item behind.
  if (flags.contains("no_duplicate") &&
      std::ranges::any_of(multi->subitems, [&](const auto& sub) { return sub->nid == child_nid; })) {
    QV_INFO("add_item_to_multiitem: {} already in {} of {}; nothing added", child_nid, multi->nid, holder_name(*held));
    return;
  }
  if (!child) {
    child = create_item(held->unit.get(), child_text, false, nullptr, false);
    if (!child) return;
    // Only a newly created child needs registering, since one found by uid came from the game's
    // own lookup. Its direct sub-items are registered with it, before the action refers to the
    // child.
    g.register_item(child);
    for (const auto& sub : child->subitems) g.register_item(sub);
  }
  action::apply(std::make_shared<AddItemToMultiItem>(owner, multi, child));
  // Equipping needs a unit, so for the convoy the flag has no effect. The add has already been
  // applied by now and stands even when the unit can't equip the child.
  if (!flags.contains("equip") || !held->unit) return;
  if (held->unit->can_equip(*child))
    action::apply(std::make_shared<EquipItem>(held->unit, child));
  else
    QV_ERROR("add_item_to_multiitem: Subitem {} could not be equipped", child->nid);
}

void take_out(const HeldItem& held, const std::shared_ptr<ItemObject>& sub) {
  // Unequipping comes before the removal, while the sub-item is still part of the multi-item. The
  // convoy has no unit, so it skips this step.
  if (held.unit) action::apply(std::make_shared<UnequipItem>(held.unit, sub));
  action::apply(std::make_shared<RemoveItemFromMultiItem>(owner_of(held), held.item, sub));
}

void remove_item_from_multiitem(Event& event, const CommandArguments& args, const FlagSet&) {
  auto held = held_item_of(event, args, "remove_item_from_multiitem", "multi_item");
  if (!held) return;
  const auto& multi = held->item;
  if (!multi->has_component("multi_item")) {
    QV_ERROR("remove_item_from_multiitem: Item {} is not a multi-item!", multi->nid);
    return;
  }
  // Leaving out child_item empties the whole multi-item.
  if (!args.contains("child_item")) {
    // A copy: each removal shortens the list.
    const ItemList subs = multi->subitems;
    for (const auto& sub : subs) take_out(*held, sub);
    return;
  }
  const std::string child = item_reference(args, "child_item");
  // The whole list is searched by uid before any nid is tried. With sub-items of nid "7", uid 3
  // and nid "sword", uid 7, the text "7" takes out the sword, whereas find_item would stop at the
  // first of the two.
  auto found = std::ranges::find_if(multi->subitems, [&](const auto& sub) { return std::to_string(sub->uid) == child; });
  if (found == multi->subitems.end())
    found = std::ranges::find_if(multi->subitems, [&](const auto& sub) { return sub->nid == child; });
  if (found == multi->subitems.end()) {
    QV_ERROR("remove_item_from_multiitem: Couldn't find subitem with nid/uid {}", child);
    return;
  }
  take_out(*held, *found);
}

}  // namespace

// The strings are the command names looked up in the catalog; both handlers expect the multi-item
// under the "multi_item" parameter rather than the default "item".
void register_multi_item_commands(EventCommandCatalog& catalog) {
  catalog.add("add_item_to_multiitem", add_item_to_multiitem);
  catalog.add("remove_item_from_multiitem", remove_item_from_multiitem);
}

}  // namespace qv
