#include "events/event_manager.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/objective_event_actions.h"
#include "engine/game/game_state.h"
#include "engine/rules/conditions.h"
#include "events/event.h"
#include "utilities/logging.h"
#include "utilities/script_error.h"

namespace qv {
namespace {

bool condition_holds(GameState& game, const EventPrefab& prefab, const EventTrigger& trigger) {
  // The default condition needs no interpreter.
  if (prefab.condition == "True") return true;
  ConditionArgs args;
  args.local_args = trigger.to_args();
  auto unit_named = [&](std::string_view name) -> std::shared_ptr<UnitObject> {
    const Value ref = args.local_args.get(name);
    if (!ref.is_object()) return nullptr;
    const Value& key = *ref.as_object().key;
    return key.is_string() ? game.get_unit(key.as_string()) : nullptr;
  };
  args.unit1 = trigger.unit1 ? trigger.unit1 : unit_named("unit1");
  args.unit2 = trigger.unit2 ? trigger.unit2 : unit_named("unit2");
  args.position = trigger.position;
  try {
    return conditions::evaluate(prefab.condition, args).truthy();
  } catch (const std::exception&) {
    log_message(LogLevel::Error, "events", fmt::format("Condition {{{}}} could not be evaluated", prefab.condition));
    return false;
  }
}

}  // namespace

EventManager::EventManager(GameState& game) : game_(game) {}
EventManager::~EventManager() = default;

bool EventManager::already_triggered(std::string_view nid) const {
  return std::ranges::find(game_.already_triggered_events, nid) != game_.already_triggered_events.end();
}

std::vector<EventPrefab*> EventManager::get_triggered_events(const EventTrigger& trigger, std::string_view level_nid) {
  std::string level(level_nid);
  if (level.empty() && !game_.is_displaying_overworld()) level = game_.level_nid().value_or("");
  std::vector<EventPrefab*> chosen;
  for (EventPrefab* prefab : db().events.get(trigger.nid, level)) {
    if (condition_holds(game_, *prefab, trigger) && !already_triggered(prefab->nid())) chosen.push_back(prefab);
  }
  return chosen;
}

bool EventManager::should_trigger(const EventTrigger& trigger, std::string_view level_nid) {
  return !get_triggered_events(trigger, level_nid).empty();
}

bool EventManager::trigger(const EventTrigger& trigger) { return this->trigger(trigger, {}); }

bool EventManager::trigger(const EventTrigger& trigger, std::string_view level_nid) {
  std::vector<EventPrefab*> chosen = get_triggered_events(trigger, level_nid);
  std::ranges::stable_sort(chosen, [](const EventPrefab* a, const EventPrefab* b) { return a->priority < b->priority; });
  for (EventPrefab* prefab : chosen) {
    _add_event(*prefab, trigger);
    if (prefab->only_once) action::apply(std::make_shared<OnlyOnceEvent>(prefab->nid()));
  }
  return !chosen.empty();
}

bool EventManager::trigger_specific_event(std::string_view event_nid, Value local_args,
                                          std::shared_ptr<UnitObject> unit, std::shared_ptr<UnitObject> unit2,
                                          std::optional<Point> position, bool force) {
  const EventPrefab* prefab = db().events.get_from_nid(event_nid);
  if (!prefab) {
    log_message(LogLevel::Warning, "events", fmt::format("No stored event {} to start", event_nid));
    return false;
  }
  if (!force && already_triggered(prefab->nid())) return false;
  _add_event(*prefab, generic_trigger(std::move(local_args), std::move(unit), std::move(unit2), position));
  if (prefab->only_once) action::apply(std::make_shared<OnlyOnceEvent>(prefab->nid()));
  return true;
}

void EventManager::_add_event_from_script(std::string_view name, std::string_view script, const EventTrigger& trigger) {
  EventPrefab prefab{std::string(name)};
  prefab.set_source(script);
  _add_event(prefab, trigger);
}

void EventManager::_add_event(const EventPrefab& prefab, const EventTrigger& trigger) {
  append(std::make_shared<Event>(prefab, trigger, game_));
  game_.state().change("event");
}

bool EventManager::queue_event(std::string_view event_nid) {
  const EventPrefab* prefab = db().events.get_from_nid(event_nid);
  if (!prefab) return false;
  append(std::make_shared<Event>(*prefab, generic_trigger(), game_));
  return true;
}

void EventManager::append(std::shared_ptr<Event> event) {
  all_events_.push_back(event);
  event_stack_.push_back(std::move(event));
}

std::shared_ptr<Event> EventManager::get() {
  if (event_stack_.empty()) return nullptr;
  auto event = std::move(event_stack_.back());
  event_stack_.pop_back();
  return event;
}

void EventManager::end(const Event& event) {
  std::erase_if(all_events_, [&](const auto& held) { return held.get() == &event; });
}

void EventManager::clear() {
  all_events_.clear();
  event_stack_.clear();
}

Value EventManager::save() const {
  Value saved = Value::list();
  for (const auto& event : all_events_) saved.push_back(event->save());
  return saved;
}

void EventManager::restore(const Value& saved) {
  clear();
  if (!saved.is_list()) return;
  for (const Value& entry : saved.items()) append(Event::restore(entry, game_));
}

}  // namespace qv
