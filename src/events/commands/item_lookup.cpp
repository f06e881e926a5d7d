/*
 * Resolves the holder and item arguments of an event command to live objects. held_item_of picks
 * the holder value and reduces the item argument to text, _get_item_in_inventory chooses between
 * the convoy and a unit's inventory, and find_item searches that list. A miss travels back up as a
 * null pointer or empty optional, so callers test the result before touching it.
 */
#include "events/commands/item_lookup.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "events/event_services.h"
#include "utilities/logging.h"

namespace qv {

bool names_convoy(const Value& holder) {
  if (!holder.is_string()) return false;
  const std::string_view text = holder.as_string();
  // The lengths must agree too, so "CONVOY" matches and "convoys" does not. The cast is needed
  // because std::tolower is undefined for negative char values.
  return std::ranges::equal(text, std::string_view("convoy"),
                            [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

std::string item_reference(const CommandArguments& args, std::string_view parameter_name) {
  // Read in place: the argument is found once and its value not copied.
  const EventArgument* argument = args.get(parameter_name);
  if (!argument) return std::string();
  const Value& value = argument->value();
  if (value.is_object()) return value.as_object().key->str();
  if (value.is_int()) return std::to_string(value.as_int());
  return argument->text();
}

std::optional<UID> as_uid(std::string_view text) {
  UID uid = 0;
  const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), uid);
  // from_chars stops at the first character it can't use: "12a" yields 12 with end short of the
  // text, so the end check rejects it. A number too large for UID sets failed.
  if (text.empty() || failed != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return uid;
}

std::shared_ptr<ItemObject> find_item(const ItemList& items, std::string_view reference, bool recursive) {
  const std::optional<UID> uid = as_uid(reference);
  auto matches = [&](const std::shared_ptr<ItemObject>& item) {
    return item->nid == reference || (uid && item->uid == *uid);
  };
  if (!recursive) {
    auto found = std::ranges::find_if(items, matches);
    return found == items.end() ? nullptr : *found;
  }
  for (const auto& item : get_all_items_with_multiitems(items))
    if (matches(item)) return item;
  return nullptr;
}

std::optional<HeldItem> _get_item_in_inventory(Event& event, const Value& holder, std::string_view reference,
                                               bool recursive, const std::optional<NID>& party) {
  GameState& g = event.game_state();
  HeldItem held;
  const ItemList* items = nullptr;
  if (names_convoy(holder)) {
    // held.unit stays null here, and that null is what marks the convoy for in_convoy() and the
    // commands.
    items = &g.get_party(party).convoy;
  } else {
    held.unit = _get_unit(event, holder);
    if (!held.unit) {
      QV_ERROR("Couldn't find unit with nid {}", holder.is_object() ? holder.as_object().key->str() : holder.str());
      return std::nullopt;
    }
    items = &held.unit->items;
  }
  held.item = find_item(*items, reference, recursive);
  if (!held.item) {
    QV_ERROR("Couldn't find item with id {}", reference);
    return std::nullopt;
  }
  return held;
}

std::optional<HeldItem> held_item_of(Event& event, const CommandArguments& args, std::string_view command,
                                     std::string_view item_parameter, bool recursive) {
  // When both parameters are present, global_unit_or_convoy wins. No party is passed on, so
  // "convoy" means the current party's.
  const Value holder = args.contains("global_unit_or_convoy") ? args.value("global_unit_or_convoy")
                                                              : args.value("global_unit");
  auto held = _get_item_in_inventory(event, holder, item_reference(args, item_parameter), recursive);
  if (!held) QV_ERROR("{}: Either unit or item was invalid, see above", command);
  return held;
}

}  // namespace qv
