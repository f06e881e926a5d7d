#pragma once
// The single door through which project events start: picks the stored
// events a trigger record fires (level, condition, only-once, priority),
// builds a running event for each and queues an "event" state per event.
// Keeps the running events that have not ended, so they travel in the save.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/game/controllers/event_queue.h"

namespace qv {

class EventPrefab;
class GameState;
class Event;

class EventManager final : public EventQueue {
 public:
  explicit EventManager(GameState& game);
  ~EventManager() override;
  EventManager(const EventManager&) = delete;
  EventManager& operator=(const EventManager&) = delete;

  // The stored events the record fires, in catalog order. Without a level
  // the current level counts, unless the overworld shows: then only global
  // events qualify.
  std::vector<EventPrefab*> get_triggered_events(const EventTrigger& trigger, std::string_view level_nid = {});
  bool should_trigger(const EventTrigger& trigger, std::string_view level_nid = {});
  bool trigger(const EventTrigger& trigger) override;
  bool trigger(const EventTrigger& trigger, std::string_view level_nid);
  // Starts one stored event by nid with no condition; an only-once event
  // that already ran is refused unless forced. An unknown nid is refused
  // with a warning.
  bool trigger_specific_event(std::string_view event_nid, Value local_args = Value::dict(),
                              std::shared_ptr<UnitObject> unit = nullptr, std::shared_ptr<UnitObject> unit2 = nullptr,
                              std::optional<Point> position = {}, bool force = false) override;
  // Starts a script that is not stored, as a global event of that name.
  void _add_event_from_script(std::string_view name, std::string_view script, const EventTrigger& trigger);
  void _add_event(const EventPrefab& prefab, const EventTrigger& trigger);
  // Adds a built event to both lists without queueing a state.
  void append(std::shared_ptr<Event> event);
  bool queue_event(std::string_view event_nid) override;

  // The event waiting last for a state, taken off the waiting list.
  std::shared_ptr<Event> get();
  void end(const Event& event);
  void clear() override;

  const std::vector<std::shared_ptr<Event>>& all_events() const { return all_events_; }

  Value save() const override;
  void restore(const Value& saved) override;

 private:
  bool already_triggered(std::string_view nid) const;

  GameState& game_;
  std::vector<std::shared_ptr<Event>> all_events_;
  std::vector<std::shared_ptr<Event>> event_stack_;
};

}  // namespace qv
