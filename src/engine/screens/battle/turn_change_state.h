#pragma once
// TurnChangeState ("turn_change") and InitiativeUpkeep ("initiative_upkeep"):
// each lives for one update. `begin` queues the state's own pop and
// answers "repeat", so the stack runs its `end` at once, before the queue
// applies; the work is done there and the states it pushes land above the
// popped one.
//
// The turn change closes the phase that ended (end-of-turn support points
// and the cursor's place when it was the player's), cuts the stack down to
// itself, advances the phase, counts the turn, ages the timed regions and
// pushes the next phase's states: "free" (or "ai"), "status_upkeep",
// "phase_change"; then it fires the turn's triggers, whose events run
// first. In initiative order it pushes "initiative_upkeep" instead, which
// pushes those states for the acting unit.

#include <string>

#include "engine/core/map_state.h"

namespace qv {

class GameContext;
class GameState;

class TurnChangeState final : public MapState {
 public:
  TurnChangeState(std::string name, GameContext& context);
  HookResult begin() override;
  void end() override;

 private:
  void end_phase_mode(GameState& g);
  void end_initiative_mode(GameState& g);
  GameContext& game_context_;
};

class InitiativeUpkeep final : public MapState {
 public:
  InitiativeUpkeep(std::string name, GameContext& context);
  HookResult begin() override;
  void end() override;

 private:
  GameContext& game_context_;
};

}  // namespace qv
