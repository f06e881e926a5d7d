/*
 * Carries out the option menu's two ways of saving: suspend() writes the game and leaves for the
 * title, while battle_save() opens the slot screen.
 */
#include "engine/screens/battle/battle_saves.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/game/save_slots.h"
#include "utilities/logging.h"

namespace qv {

void suspend(GameContext& context, const SuspendWriter& write) {
  GameState& g = context.game_state();
  StateMachine& stack = g.state();
  stack.back();
  // back() only queues the pop. Carrying it out now takes the menu off the stack before the write.
  stack.process_temp_state();
  QV_INFO("Suspending game...");
  const bool written = write ? write(g) : suspend_game(g, "suspend");
  if (!written) {
    // Going on to the title would drop the game unsaved.
    QV_ERROR("The suspend could not be written; the game goes on");
    return;
  }
  QV_INFO("States: {}; queued: {}", fmt::join(stack.state_names(), ", "), fmt::join(stack.temp_state(), ", "));
  stack.clear();
  stack.change("title_start");
}

void battle_save(GameContext& context) {
  StateMachine& stack = context.game_state().state();
  stack.back();
  QV_INFO("Creating battle save...");
  context.memory().set_item(Value("save_kind"), Value("battle"));
  // Pushed before transition_out, so that the fade lies on top and plays before the save screen.
  stack.change("in_chapter_save");
  stack.change("transition_out");
}

}  // namespace qv
