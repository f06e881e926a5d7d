// Starting other stored events from an event: by nid or name, with units
// or with arguments, and once per unit of a list, one after another.

#include <vector>

#include "data/database/database.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "events/commands/command_expression.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/event.h"
#include "events/event_error.h"
#include "events/event_services.h"
#include "utilities/logging.h"
#include "utilities/script_error.h"

namespace qv {
namespace {

// The stored events of that nid or name for the current level (every
// event when no level is loaded).
std::vector<EventPrefab*> events_named(GameState& g, const std::string& name) {
  return g.services().database().events.get_by_nid_or_name(name, g.level_nid().value_or(""));
}

std::shared_ptr<UnitObject> unit_or(Event& event, const CommandArguments& args, std::string_view name,
                                    const std::shared_ptr<UnitObject>& fallback) {
  // Only a missing argument takes the fallback. A unit that is named but not found stays null and
  // is not replaced by the event's own unit.
  if (!args.contains(name)) return fallback;
  return _get_unit(event, args.value(name));
}

// Fires each stored event that matches, handing on this event's local arguments and position, and
// its units where the command names none.
void trigger_script(Event& event, const CommandArguments& args, const FlagSet&) {
  GameState& g = event.game_state();
  const std::string name = args.text("event");
  auto unit = unit_or(event, args, "unit1", event.unit);
  auto unit2 = unit_or(event, args, "unit2", event.unit2);
  const auto matches = events_named(g, name);
  if (matches.empty()) {
    QV_ERROR("trigger_script: Couldn't find any valid events matching name {}", name);
    return;
  }
  // The fired event takes its own unit and target from its units.
  Value local_args = event.local_args();
  for (const char* own : {"unit", "target", "created_unit"}) local_args.erase(Value(own));
  // A name can match several events; each is triggered, in the order the database returned them.
  for (EventPrefab* prefab : matches) {
    if (g.events) g.events->trigger_specific_event(prefab->nid(), local_args, unit, unit2, event.position);
    event.state = EventRunState::paused;
  }
}

void trigger_script_with_args(Event& event, const CommandArguments& args, const FlagSet&) {
  GameState& g = event.game_state();
  const std::string name = args.text("event");
  const auto matches = events_named(g, name);
  if (matches.empty()) {
    QV_ERROR("trigger_script_with_args: Couldn't find any valid events matching name {}", name);
    return;
  }
  const Value given = args.value("arg_list");
  // Anything but a dict counts as no arguments. Unlike trigger_script, nothing of the calling
  // event is passed on: no units, no position and none of its local arguments.
  const Value local_args = given.is_dict() ? given : Value::dict();
  for (EventPrefab* prefab : matches) {
    if (g.events) g.events->trigger_specific_event(prefab->nid(), local_args);
    event.state = EventRunState::paused;
  }
}

void loop_units(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const std::string expression = args.text("expression");
  Value units;
  try {
    units = evaluate_expression(event, args, flags);
  } catch (const EvaluateException& failure) {
    QV_ERROR("loop_units: {}: Could not evalute {{{}}}", failure.message(), expression);
    return;
  }
  // Only a list or tuple supplies units; a single nid or unit that is not in a list counts as none
  // and ends in the warning below.
  const std::vector<Value> elements = units.is_list() || units.is_tuple() ? units.items() : std::vector<Value>{};
  if (elements.empty()) {
    QV_WARNING("loop_units: No units returned for list: {}", expression);
    return;
  }
  // All nids are collected before the first command is queued, so one element of a wrong kind
  // cancels the whole loop instead of leaving it half done. Nids and unit objects may be mixed in
  // one list.
  std::vector<std::string> nids;
  nids.reserve(elements.size());
  for (const Value& element : elements) {
    if (element.is_string()) {
      nids.push_back(element.as_string());
    } else if (element.is_object() && element.as_object().type == "UnitObject") {
      nids.push_back(element.as_object().key->str());
    } else {
      QV_ERROR("loop_units: {}: could not evaluate to NID list {{{}}}", "loop_units", expression);
      return;
    }
  }
  const std::string event_name = args.text("event");
  // Each nid becomes a line of its own: event "Greet" with "A" and "B" queues
  // "trigger_script;Greet;A" and "trigger_script;Greet;B". trigger_script pauses this event when
  // it fires, which keeps the runs one after another. A nid listed twice runs twice.
  for (const std::string& nid : nids) event.queue_command("trigger_script;" + event_name + ";" + nid);
}

}  // namespace

void register_script_commands(EventCommandCatalog& catalog) {
  catalog.add("trigger_script", trigger_script);
  catalog.add("trigger_script_with_args", trigger_script_with_args);
  catalog.add("loop_units", loop_units);
}

}  // namespace qv
