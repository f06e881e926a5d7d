// give_item: a new or existing item for a unit or a convoy, with the
// banner that announces it and, for a unit whose hands are full, the
// discard screen.

#include <charconv>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/item_actions.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "events/event_services.h"
#include "utilities/logging.h"

namespace qv {
namespace {

std::shared_ptr<ItemObject> new_or_existing_item(GameState& g, const std::string& text) {
  if (db().items.get(text)) {
    auto item = create_item(nullptr, text);
    if (!item) return nullptr;
    g.register_item(item);
    for (const auto& sub : item->subitems) g.register_item(sub);
    return item;
  }
  UID uid = 0;
  const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), uid);
  if (failed == std::errc() && end == text.data() + text.size()) return g.get_item(uid);
  return nullptr;
}

// Queues the banner and shows it before the script goes on.
void announce(Event& event, std::string kind, Value fields) {
  GameState& g = event.game_state();
  g.alerts.push_back(Value::make_record(std::move(kind), std::move(fields)));
  g.state().change("alert");
  event.state = EventRunState::paused;
}

void give_item(Event& event, const CommandArguments& args, const FlagSet& flags) {
  GameState& g = event.game_state();
  const Value holder = args.value("global_unit_or_convoy");
  const bool to_convoy = holder.is_string() && holder.as_string() == "convoy";
  std::shared_ptr<UnitObject> unit;
  if (!to_convoy) {
    unit = _get_unit(event, holder);
    if (!unit) {
      QV_ERROR("give_item: Couldn't find unit with nid {}", holder.str());
      return;
    }
  }
  const std::string item_text = args.value("item").is_object() ? args.value("item").as_object().key->str()
                                                               : args.text("item");
  auto item = new_or_existing_item(g, item_text);
  if (!item) {
    QV_ERROR("give_item: Couldn't find item with nid {}", item_text);
    return;
  }
  action::apply(std::make_shared<SetDroppable>(item, flags.contains("droppable")));
  const bool banner = !flags.contains("no_banner");
  const Value item_uid(item->uid);

  if (unit && inventory_full(*unit, *item)) {
    if (flags.contains("no_choice")) {
      action::apply(std::make_shared<PutItemInConvoy>(item));
      if (banner) announce(event, "SentToConvoy", Value::dict({{"item", item_uid}}));
      return;
    }
    action::apply(std::make_shared<GiveItem>(unit, item));
    g.memory().set_item("item_discard_current_unit", Value::make_object("UnitObject", Value(unit->nid)));
    g.memory().set_item("item_discard_new_item", Value::make_object("ItemObject", item_uid));
    g.memory().set_item("item_discard_force_give", Value(flags.contains("force_give")));
    // Pushed first, so the banner above it shows before the discard screen.
    g.state().change("item_discard");
    event.state = EventRunState::paused;
    if (banner) announce(event, "AcquiredItem", Value::dict({{"unit", Value(unit->nid)}, {"item", item_uid}}));
    return;
  }
  if (unit) {
    action::apply(std::make_shared<GiveItem>(unit, item));
    if (banner) announce(event, "AcquiredItem", Value::dict({{"unit", Value(unit->nid)}, {"item", item_uid}}));
    return;
  }
  const std::string party = args.text("party");
  action::apply(std::make_shared<PutItemInConvoy>(item, party.empty() ? std::nullopt : std::optional<NID>(party)));
  if (banner) announce(event, "SentToConvoy", Value::dict({{"item", item_uid}}));
}

}  // namespace

void register_item_commands(EventCommandCatalog& catalog) { catalog.add("give_item", give_item); }

}  // namespace qv
