#include "events/event.h"

#include <fmt/format.h>

#include "data/database/database.h"
#include "engine/actions/action.h"
#include "utilities/logging.h"

namespace qv {

Event::Event(const EventPrefab& prefab, const EventTrigger& trigger)
    : prefab_(prefab), nid_(prefab.nid()), local_args_(trigger.to_args()) {
  // The event's own unit and target follow the record's two units; a
  // record whose field is itself named `unit` keeps it.
  if (!local_args_.contains("unit")) local_args_.set_item("unit", local_args_.get("unit1"));
  local_args_.set_item("target", local_args_.get("unit2"));
  local_args_.set_item("created_unit", Value());
}

Value Event::save() const {
  Value args = Value::dict();
  for (const auto& [key, value] : local_args_.as_dict().entries) {
    if (key == Value("playback")) continue;
    args.set_item(key, Action::save_obj(value));
  }
  return Value::dict({{"nid", Value(nid_)}, {"local_args", std::move(args)}});
}

std::shared_ptr<Event> Event::restore(const Value& saved) {
  const std::string nid = saved.get("nid").is_string() ? saved.get("nid").as_string() : std::string();
  Value args = Value::dict();
  const Value stored_args = saved.get("local_args");
  if (stored_args.is_dict())
    for (const auto& [key, tagged] : stored_args.as_dict().entries) args.set_item(key, Action::restore_obj(tagged));
  auto matches = db().events.get_by_nid_or_name(nid);
  EventPrefab prefab(nid);
  if (matches.empty()) {
    log_message(LogLevel::Warning, "events", fmt::format("Saved event {} is no longer in the project", nid));
  } else {
    prefab = *matches.front();
  }
  auto event = std::make_shared<Event>(prefab, generic_trigger(args));
  event->nid_ = nid;
  // The record's units stood in the saved arguments already.
  for (std::string_view name : {"unit1", "unit2", "position", "unit", "target"})
    event->local_args_.set_item(Value(name), args.get(name));
  return event;
}

}  // namespace qv
