#pragma once
// EventState ("event"): runs one started event while it is the top state
// and, when the event is complete, carries out what it asked for at its
// end: a win (through the level's end), a loss, the main menu, entering a
// level, a battle save, the turnwheel, an end of turn, or simply popping
// back to the screen below. It is transparent: the map stays visible.
//
// While its event runs the action log holds a turnwheel lock; a log that
// was locked before the event stays locked after it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/state.h"

namespace qv {

class Event;
class EventManager;
class GameContext;
class StateRegistry;

// The event manager of the game in play, or null.
using EventManagerSource = std::function<EventManager*()>;

class EventState final : public State {
 public:
  EventState(std::string name, GameContext& context, EventManagerSource events);

  HookResult begin() override;
  HookResult take_input(std::string_view button) override;
  HookResult update() override;
  Surface draw(Surface surface) override;
  bool covers_screen(const Surface& surface) const override;
  // Taken off the stack before its event completed (a cleared stack): gives
  // back what `begin` took and lets the manager forget the event, so no
  // lock outlives it and no save resumes it.
  void finish() override;

  // The event is complete: carries out its end and pops or hands over.
  HookResult end_event();
  // The end of a won level: on to the next level through a save, to the
  // overworld, or back to the title after the last level.
  void level_end();

  Event* event() const { return event_.get(); }

 private:
  // Once: the recording restarted, the lock given back, the event ended.
  void release();

  GameContext& game_context_;
  EventManagerSource events_;
  std::shared_ptr<Event> event_;
  bool took_event_ = false;
  bool is_handling_end_event_ = false;
  bool game_over_ = false;
  // The lock, the recording and the manager's entry have been given back.
  bool released_ = false;
  // Whether the log was locked when this state took its event.
  bool remembered_lock_ = false;
};

void register_event_states(StateRegistry& registry, GameContext& context, EventManagerSource events);

}  // namespace qv
