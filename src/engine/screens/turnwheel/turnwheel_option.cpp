/*
 * Answers from the game's variables, constants and settings, read afresh on each call with no
 * state kept here, and passes a choice on through the game's state machine.
 */
#include "engine/screens/turnwheel/turnwheel_option.h"

#include "data/database/database.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "utilities/value.h"

namespace qv {

bool turnwheel_offered(const GameState& game) {
  return game.services().database().constants.is_on("turnwheel") && game.game_vars.get("_turnwheel").truthy() && !game.is_roam();
}

bool choose_turnwheel(GameState& game) {
  const Value uses = game.game_vars.get("_current_turnwheel_uses", Value(1));
  // A value that is not a number counts as no uses left. Nothing is spent here; confirming the
  // wheel lowers the count.
  const bool has_uses = uses.is_number() && (uses.as_number() > 0 || uses.as_number() == -1);
  if (game.services().settings().is_on(setting::debug) || has_uses) {
    game.state().change("turnwheel");
    return true;
  }
  // The alerts hold banners as records; the HUD builds the banner.
  game.alerts.push_back(Value::make_record("Custom", Value::dict({{"text", Value("Turnwheel_empty")}})));
  game.state().change("alert");
  return false;
}

}  // namespace qv
