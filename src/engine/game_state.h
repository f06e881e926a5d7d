#pragma once
// GameState: the one object that holds a playthrough, reached through
// game(). It is made once, on first use, and never replaced: starting and
// leaving games clear and rebuild its contents.
//
// For now it holds the state stack, the hand-over memory between screens
// and the play time; the registries and the per-level controllers join it
// as the subsystems that supply them arrive. It holds its controllers and
// wires them; it does not implement them.

#include <cstdint>
#include <memory>

#include "engine/map_view_interfaces.h"
#include "engine/state_context.h"
#include "engine/state_machine.h"
#include "engine/state_registry.h"
#include "utilities/save_format.h"
#include "utilities/value.h"

namespace qv {

class GameState final : public StateContext {
 public:
  GameState();
  ~GameState() override;
  GameState(const GameState&) = delete;
  GameState& operator=(const GameState&) = delete;

  // A new empty memory, a new state stack (built from state_registry()) and
  // play time 0.
  void clear();

  // clear(), then the stack holds the single state "title_start".
  void start_game();

  // StateContext
  Value& memory() override { return memory_; }
  StateMachine& state() override { return *state_; }
  std::int64_t get_time() const override;
  void add_playtime(std::int64_t ms) override { playtime += ms; }
  MapPresentation map_presentation() override { return no_level_view_.view(); }

  // Play time in milliseconds; the frame loop adds each frame's duration.
  std::int64_t playtime = 0;

  // The classes that pushes of state names build. Start-up registers the
  // screens here; the next clear() hands them to the new stack.
  StateRegistry& state_registry() { return registry_; }

  // The record and enumeration types that saves may hold. Start-up
  // registers them here.
  SaveTypes& save_types() { return save_types_; }

 private:
  StateRegistry registry_;
  SaveTypes save_types_;
  NullMapPresentation no_level_view_;
  Value memory_ = Value::dict();
  std::unique_ptr<StateMachine> state_;
  // The stack that the last clear() replaced, kept until the next one: a
  // screen may restart the game from inside one of its own hooks.
  std::unique_ptr<StateMachine> retired_state_;
};

// The single game object, made on first use.
GameState& game();

}  // namespace qv
