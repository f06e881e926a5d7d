#pragma once
// The single door through which project events start: picks the stored
// events a trigger record fires (level, condition, only-once, priority),
// builds a running event for each and queues an "event" state per event.
// Keeps the running events that have not ended, so they travel in the save.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game/controllers/event_queue.h"

namespace qv {

class EventPrefab;
class GameState;
class Event;

// How deep events may start one another: an event started by a command of
// a running event sits one level below it.
inline constexpr std::size_t MAX_EVENT_DEPTH = 32;

// The nids of a chain of events, each starting the next, shortened where
// it repeats: "Global Ping > (Global Pong > Global Ping) repeated 15 times".
std::string describe_event_chain(const std::vector<std::string>& chain);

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
  // An event started while another runs a command (see Running) is one
  // level below it; past MAX_EVENT_DEPTH levels the start fails with an
  // EventError that names the chain, and nothing is started.
  void _add_event(const EventPrefab& prefab, const EventTrigger& trigger);
  // Adds a built event to both lists without queueing a state.
  void append(std::shared_ptr<Event> event);
  bool queue_event(std::string_view event_nid) override;

  // The event waiting last for a state, taken off the waiting list.
  std::shared_ptr<Event> get();
  void end(const Event& event);
  void clear() override;

  const std::vector<std::shared_ptr<Event>>& all_events() const { return all_events_; }

  // While it lives, the events this manager starts were started by that
  // event's commands (the event state holds one around its event's turn).
  class Running {
   public:
    Running(EventManager& manager, Event& event);
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

   private:
    EventManager& manager_;
    Event* previous_;
  };

  Value save() const override;
  void restore(const Value& saved) override;

 private:
  bool already_triggered(std::string_view nid) const;
  // The chain a new event started now belongs to, outermost first; throws
  // when it would be too deep.
  std::vector<std::string> chain_for(const EventPrefab& prefab) const;

  GameState& game_;
  std::vector<std::shared_ptr<Event>> all_events_;
  std::vector<std::shared_ptr<Event>> event_stack_;
  // The event whose command runs now, or null.
  Event* running_ = nullptr;
  // The running-events slot this manager holds, emptied as it goes.
  friend class RunningEvents;
  std::shared_ptr<EventManager*> running_slot_;
};

}  // namespace qv
