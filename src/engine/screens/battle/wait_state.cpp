#include "engine/screens/battle/wait_state.h"

#include <utility>

#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/unit_funcs.h"

namespace qv {

WaitState::WaitState(std::string name, GameContext& context)
    : State(std::move(name), context), game_context_(context) {}

HookResult WaitState::update() {
  GameState& g = game_context_.game_state();
  // The pop is queued before the waits so the events they start sit above
  // the screen below and run next.
  g.state().back();
  for (const auto& unit : g.get_all_units())
    if (unit->has_attacked() && !unit->finished()) unit_funcs::wait(unit);
  return HookResult::Repeat;
}

}  // namespace qv
