/*
 * Decides which stored events answer a trigger record and turns them into running events. A start
 * goes through get_triggered_events, then _add_event, which works out the chain of parents, builds
 * the event, files it in two lists and asks the state machine for an "event" state. One list holds
 * events until end() and is what gets saved; the other is a stack that get() empties from the
 * back. A Running guard marks the event whose commands are executing, and chain_for reads that
 * mark to measure nesting.
 */
#include "events/event_manager.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/objective_event_actions.h"
#include "engine/game/game_state.h"
#include "engine/rules/conditions.h"
#include "events/event.h"
#include "events/event_error.h"
#include "events/script_processor.h"
#include "utilities/logging.h"
#include "utilities/script_error.h"

namespace qv {
namespace {

// An evaluation that throws counts as a condition that does not hold: the error is logged, that
// event is passed over and the other candidates are still tried.
bool condition_holds(GameState& game, const EventPrefab& prefab, const EventTrigger& trigger) {
  // The default condition needs no interpreter.
  if (prefab.condition == "True") return true;
  ConditionArgs args;
  args.local_args = trigger.to_args();
  // Finds a unit through the trigger's named arguments. It gives null when the argument is no
  // object reference, or when the reference's key is not a string.
  auto unit_named = [&](std::string_view name) -> std::shared_ptr<UnitObject> {
    const Value ref = args.local_args.get(name);
    if (!ref.is_object()) return nullptr;
    const Value& key = *ref.as_object().key;
    return key.is_string() ? game.get_unit(key.as_string()) : nullptr;
  };
  // The trigger's own unit fields win; the arguments of the same name only fill the gaps.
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

// Tries each period up to half the chain and keeps the one whose whole repeats begin earliest. For
// A, B, C, B, C, period 2 matches back to index 1, so the text is "A > (B > C) repeated 2 times".
std::string describe_event_chain(const std::vector<std::string>& chain) {
  const std::size_t n = chain.size();
  // The period whose repeats cover the longest end of the chain.
  std::size_t best_period = 0;
  // Starting at n means the first period that repeats at least twice is accepted.
  std::size_t best_start = n;
  for (std::size_t period = 1; period * 2 <= n; ++period) {
    std::size_t start = n - period;
    while (start >= period && chain[start - 1] == chain[start - 1 + period]) --start;
    const std::size_t repeats = (n - start) / period;
    const std::size_t aligned = n - repeats * period;
    // The strict comparison keeps the shorter period on a tie: X, A, A, A, A gives "A repeated 4
    // times" and not "(A > A) repeated 2 times".
    if (repeats >= 2 && aligned < best_start) {
      best_start = aligned;
      best_period = period;
    }
  }
  std::string text;
  const std::size_t prefix_end = best_period ? best_start : n;
  for (std::size_t i = 0; i < prefix_end; ++i) text += (i ? " > " : "") + chain[i];
  if (best_period) {
    std::string cycle;
    for (std::size_t i = best_start; i < best_start + best_period; ++i)
      cycle += (i > best_start ? " > " : "") + chain[i];
    if (best_period > 1) cycle = "(" + cycle + ")";
    text += fmt::format("{}{} repeated {} times", text.empty() ? "" : " > ", cycle, (n - best_start) / best_period);
  }
  return text;
}

// Remembers the event that was marked before, so guards can nest. They must be destroyed in
// reverse order of creation, and the manager must outlive them.
EventManager::Running::Running(EventManager& manager, Event& event) : manager_(manager), previous_(manager.running_) {
  manager_.running_ = &event;
}

EventManager::Running::~Running() { manager_.running_ = previous_; }

EventManager::EventManager(GameState& game) : game_(game) {}
EventManager::~EventManager() {
  // Other holders of the shared slot then read null instead of a pointer to a destroyed manager.
  if (running_slot_) *running_slot_ = nullptr;
}

bool EventManager::already_triggered(std::string_view nid) const {
  return std::ranges::find(game_.already_triggered_events, nid) != game_.already_triggered_events.end();
}

std::vector<EventPrefab*> EventManager::get_triggered_events(const EventTrigger& trigger, std::string_view level_nid) {
  std::string level(level_nid);
  // The level stays empty when the overworld shows or no level is loaded, and the catalog is then
  // asked with an empty level.
  if (level.empty() && !game_.is_displaying_overworld()) level = game_.level_nid().value_or("");
  std::vector<EventPrefab*> chosen;
  for (EventPrefab* prefab : game_.services().database().events.get(trigger.nid, level)) {
    // The condition is evaluated before the already-triggered check, so it also runs for events
    // that have fired before. Calling should_trigger and then trigger evaluates it twice.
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
  // Ascending order puts the highest priority last, and get() takes from the back, so within this
  // batch that event is handed out first. Among equal priorities the later one in the catalog
  // comes out first.
  std::ranges::stable_sort(chosen, [](const EventPrefab* a, const EventPrefab* b) { return a->priority < b->priority; });
  for (EventPrefab* prefab : chosen) {
    _add_event(*prefab, trigger);
    // Recorded only after _add_event returns: a start refused for its depth throws first and does
    // not use up the event.
    if (prefab->only_once) action::apply(std::make_shared<OnlyOnceEvent>(prefab->nid()));
  }
  return !chosen.empty();
}

bool EventManager::trigger_specific_event(std::string_view event_nid, Value local_args,
                                          std::shared_ptr<UnitObject> unit, std::shared_ptr<UnitObject> unit2,
                                          std::optional<Point> position, bool force) {
  const EventPrefab* prefab = game_.services().database().events.get_from_nid(event_nid);
  if (!prefab) {
    log_message(LogLevel::Warning, "events", fmt::format("No stored event {} to start", event_nid));
    return false;
  }
  // Forcing skips only this check; a forced only-once event is still recorded below.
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

// Returns the running event's own chain plus its nid, or an empty chain when nothing is running.
// With a limit of 32, a running event whose chain already holds 31 nids makes 32 here, and the
// start is refused.
std::vector<std::string> EventManager::chain_for(const EventPrefab& prefab) const {
  if (!running_) return {};
  std::vector<std::string> chain = running_->chain();
  chain.push_back(running_->nid());
  if (chain.size() < MAX_EVENT_DEPTH) return chain;
  std::vector<std::string> whole = chain;
  whole.push_back(prefab.nid());
  ScriptProcessor& processor = running_->processor();
  const int line = processor.get_current_line();
  throw EventError(running_->nid(), line, processor.get_source_line(line),
                   fmt::format("events nested more than {} deep: {} would start {}; the chain: {}", MAX_EVENT_DEPTH,
                               running_->nid(), prefab.nid(), describe_event_chain(whole)));
}

void EventManager::_add_event(const EventPrefab& prefab, const EventTrigger& trigger) {
  // Must come first: it may throw, and at this point neither list nor the state machine has been
  // touched.
  std::vector<std::string> chain = chain_for(prefab);
  auto event = std::make_shared<Event>(prefab, trigger, game_);
  event->set_chain(std::move(chain));
  append(std::move(event));
  game_.state().change("event");
}

bool EventManager::queue_event(std::string_view event_nid) {
  const EventPrefab* prefab = game_.services().database().events.get_from_nid(event_nid);
  if (!prefab) return false;
  // Skips the chain, the only-once check and the state request that the other starts go through,
  // so the event waits until something else takes it with get().
  append(std::make_shared<Event>(*prefab, generic_trigger(), game_));
  return true;
}

void EventManager::append(std::shared_ptr<Event> event) {
  all_events_.push_back(event);
  event_stack_.push_back(std::move(event));
}

std::shared_ptr<Event> EventManager::get() {
  if (event_stack_.empty()) return nullptr;
  // Only the waiting list lets go of it; all_events_ keeps sharing ownership, so the event is
  // still saved while it runs.
  auto event = std::move(event_stack_.back());
  event_stack_.pop_back();
  return event;
}

void EventManager::end(const Event& event) {
  // Matches by identity, not by nid, since one stored event can be running several times. The list
  // may hold the last owner, so the reference may be dead after this call.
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
  // Appending in saved order rebuilds both lists the same way round, so get() starts with the last
  // saved event. No "event" state is requested here.
  for (const Value& entry : saved.items()) append(Event::restore(entry, game_));
}

}  // namespace qv
