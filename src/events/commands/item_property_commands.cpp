// Changing one item where it is held: its uses, a data value, whether it
// drops, its name and description, and breaking it.

#include <algorithm>
#include <cctype>

#include "engine/actions/action_runner.h"
#include "engine/actions/item_actions.h"
#include "engine/actions/object_data_actions.h"
#include "engine/component_system/item_system.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "events/commands/command_banner.h"
#include "events/commands/command_expression.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/item_lookup.h"
#include "events/event.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// The data key that counts the item's uses ("uses", else "c_uses") and
// the key of its full count; nothing for an item without uses.
struct UsesKeys {
  // Both point at string literals, so a UsesKeys can be copied and kept freely.
  const char* current;
  const char* starting;
};
std::optional<UsesKeys> uses_keys(const ItemObject& item) {
  // The starting key decides, not the current one, so callers can rely on the full count being
  // present. An item with both kinds is handled by "uses" alone.
  if (item.data.contains("starting_uses")) return UsesKeys{"uses", "starting_uses"};
  if (item.data.contains("starting_c_uses")) return UsesKeys{"c_uses", "starting_c_uses"};
  return std::nullopt;
}

// Fractions are cut towards zero, so 2.9 gives 2, and a value that is no number counts as 0.
std::int64_t whole(const Value& value) {
  if (value.is_int()) return value.as_int();
  if (value.is_number()) return static_cast<std::int64_t>(value.as_number());
  return 0;
}

bool truth(const Value& value) {
  if (value.is_bool()) return value.as_bool();
  // Anything but a bool is judged by its text in lower case: "Yes" and "T" are true, while "2",
  // "on" or an empty string are false.
  std::string text = value.is_string() ? value.as_string() : value.str();
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text == "t" || text == "true" || text == "1" || text == "y" || text == "yes";
}

void set_item_uses(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto held = held_item_of(event, args, "set_item_uses", "item", flags.contains("recursive"));
  if (!held) return;
  ItemObject& item = *held->item;
  const std::optional<UsesKeys> keys = uses_keys(item);
  if (!keys) {
    QV_ERROR("set_item_uses: Item {} does not have uses!", item.nid);
    return;
  }
  std::int64_t uses = args.number("uses");
  // With the flag the argument is a change to the present count and may be negative; without it,
  // it is the new count itself.
  if (flags.contains("additive")) uses += whole(item.data.get(keys->current, 0));
  // Keeps the count between 0 and the full count. With 3 uses left of 5, an additive 4 gives 7 and
  // is stored as 5, and an additive -10 is stored as 0.
  uses = std::clamp<std::int64_t>(uses, 0, whole(item.data.get(keys->starting, 0)));
  // Reaching 0 this way does not call item_system::on_broken from here; break_item does that.
  action::apply(std::make_shared<SetObjData>(held->item, keys->current, Value(uses)));
}

void set_item_data(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto held = held_item_of(event, args, "set_item_data");
  if (!held) return;
  // Evaluated only once the item is found, so a failed lookup never runs the expression.
  const Value value = evaluate_expression(event, args, flags);
  // The key and value are passed on as given. Writing "uses" through this command therefore skips
  // the clamp that set_item_uses applies.
  action::apply(std::make_shared<SetObjData>(held->item, args.text("nid"), value));
}

void set_item_droppable(Event& event, const CommandArguments& args, const FlagSet&) {
  auto held = held_item_of(event, args, "set_item_droppable");
  if (!held) return;
  action::apply(std::make_shared<SetDroppable>(held->item, truth(args.value("droppable"))));
}

void break_item(Event& event, const CommandArguments& args, const FlagSet& flags) {
  auto held = held_item_of(event, args, "break_item");
  if (!held) return;
  const std::optional<UsesKeys> keys = uses_keys(*held->item);
  if (!keys) {
    QV_ERROR("break_item: Item {} does not have uses!", held->item->nid);
    return;
  }
  // The count is set to 0 before the hooks are called, so they are handed an item already used up.
  // held shares ownership of unit and item, which keeps both raw pointers below valid even if a
  // hook takes the item out of the inventory.
  action::apply(std::make_shared<SetObjData>(held->item, keys->current, Value(0)));
  // A convoy item has no unit to hand the hooks, and no banner.
  UnitObject* unit = held->unit.get();
  item_system::on_broken(unit, held->item.get());
  // The null test must come first, since the team check and the alert query both rely on a unit.
  // The banner names the item by uid because several items can share a nid.
  if (unit && unit->team == "player" && !flags.contains("no_banner") &&
      item_system::alerts_when_broken(unit, held->item.get()))
    show_banner(event, "BrokenItem", Value::dict({{"unit", Value(unit->nid)}, {"item", Value(held->item->uid)}}));
}

void change_item_name(Event& event, const CommandArguments& args, const FlagSet&) {
  // No else branch is needed: held_item_of has already logged the miss under the command's name.
  if (auto held = held_item_of(event, args, "change_item_name"))
    action::apply(std::make_shared<ChangeItemName>(held->item, args.text("string")));
}

void change_item_desc(Event& event, const CommandArguments& args, const FlagSet&) {
  if (auto held = held_item_of(event, args, "change_item_desc"))
    action::apply(std::make_shared<ChangeItemDesc>(held->item, args.text("string")));
}

}  // namespace

// Each name here is repeated as the log prefix inside its handler, so a rename has to change both.
void register_item_property_commands(EventCommandCatalog& catalog) {
  catalog.add("set_item_uses", set_item_uses);
  catalog.add("set_item_data", set_item_data);
  catalog.add("set_item_droppable", set_item_droppable);
  catalog.add("break_item", break_item);
  catalog.add("change_item_name", change_item_name);
  catalog.add("change_item_desc", change_item_desc);
}

}  // namespace qv
