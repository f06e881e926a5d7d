#pragma once
// StateContext: what the state stack hands to every state it builds.
//
// States never call each other; they reach the rest of the engine only
// through this small interface: the hand-over memory between screens, the
// state stack itself (to queue pushes and pops), the frame time, and the
// map presentation pieces that map screens draw through. The game object
// implements it; tests implement it with plain members.

#include <cstdint>

namespace qv {

class Value;
class StateMachine;
class MapCamera;
class MapHighlights;
class MapViewDrawer;

class StateContext {
 public:
  virtual ~StateContext() = default;

  // The dictionary of hand-over values between screens ("next_state",
  // "transition_speed", ...). Always a dict Value; a missing key reads as
  // nothing.
  virtual Value& memory() = 0;

  // The stack of named states that built the state.
  virtual StateMachine& state() = 0;

  // The engine clock in whole milliseconds, read once at the start of the
  // frame and the same value throughout it.
  virtual std::int64_t get_time() const = 0;

  // The current level's camera, tile highlights and map compositor, which
  // map screens draw through. The defaults are the do-nothing stand-ins of
  // map_view_interfaces.h.
  virtual MapCamera& camera();
  virtual MapHighlights& highlight();
  virtual MapViewDrawer& map_view();
};

}  // namespace qv
