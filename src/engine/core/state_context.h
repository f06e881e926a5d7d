#pragma once
// StateContext: what the state stack hands to every state it builds, and
// all the frame loop knows of the game.
//
// States never call each other; they reach the rest of the engine through
// a few typed services: the hand-over memory between screens (values and
// live objects), the state
// stack itself (to queue pushes and pops), the frame time, the play time,
// and the map presentation that map screens draw through. The controllers
// of the game model are reached through the game object by the screens
// that sit above it. The game object implements this; tests implement it
// with plain members.

#include <cstdint>

namespace qv {

class MemoryObjects;
class Value;
class StateMachine;
struct MapPresentation;

class StateContext {
 public:
  virtual ~StateContext() = default;

  // The dictionary of hand-over values between screens ("next_state",
  // "transition_speed", ...). Always a dict Value; a missing key reads as
  // nothing.
  virtual Value& memory() = 0;

  // The live objects handed over beside the memory's values, under the same
  // keys (a menu, a combat, a title background). Never saved; emptied with
  // the memory by a soft reset.
  virtual MemoryObjects& memory_objects() = 0;

  // The stack of named states that built the state.
  virtual StateMachine& state() = 0;

  // The engine clock in whole milliseconds, read once at the start of the
  // frame and the same value throughout it.
  virtual std::int64_t get_time() const = 0;

  // Adds a frame's duration (milliseconds) to the play time.
  virtual void add_playtime(std::int64_t ms) = 0;

  // The current level's camera, tile highlights and map compositor; the
  // do-nothing stand-ins of map_view_interfaces.h until a level has them.
  virtual MapPresentation map_presentation() = 0;

  // Plays what the game model asked of the presentation since the last
  // call (screens to push, sounds). The state stack calls it before it
  // applies its queued changes, the frame loop before the frame's sound
  // update. A context without a model has nothing to play.
  virtual void play_cues() {}
};

}  // namespace qv
