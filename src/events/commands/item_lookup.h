#pragma once
// How the item commands find what they work on: the holder a keyword names
// (a unit, or the current party's convoy for "convoy" in any case) and an
// item in it by nid or by uid. Lookups log what they miss; the commands
// add their own line after it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class CommandArguments;
class Event;
class ItemObject;
class UnitObject;

using ItemList = std::vector<std::shared_ptr<ItemObject>>;

// "convoy" in any case.
bool names_convoy(const Value& holder);

// An item argument as text: a nid, or a uid written out.
std::string item_reference(const CommandArguments& args, std::string_view parameter_name);

// The text read as a whole number, if it is one.
std::optional<UID> as_uid(std::string_view text);

// The first item whose nid is the reference or whose uid is the reference
// read as a number; with `recursive`, each multi-item's sub-items come just
// before it.
std::shared_ptr<ItemObject> find_item(const ItemList& items, std::string_view reference, bool recursive = false);

// An item in its holder: the unit, or none for the convoy.
struct HeldItem {
  std::shared_ptr<UnitObject> unit;
  std::shared_ptr<ItemObject> item;
  bool in_convoy() const { return !unit; }
};

// The item in the unit's inventory or, for "convoy", in the convoy of
// `party` (the current party when none). Logs "Couldn't find unit with nid
// %s" or "Couldn't find item with id %s" and answers nothing.
std::optional<HeldItem> _get_item_in_inventory(Event& event, const Value& holder, std::string_view reference,
                                               bool recursive = false,
                                               const std::optional<NID>& party = std::nullopt);

// _get_item_in_inventory over the command's `global_unit_or_convoy` (or
// `global_unit`) and the named item argument; a miss adds "<command>:
// Either unit or item was invalid, see above".
std::optional<HeldItem> held_item_of(Event& event, const CommandArguments& args, std::string_view command,
                                     std::string_view item_parameter = "item", bool recursive = false);

}  // namespace qv
