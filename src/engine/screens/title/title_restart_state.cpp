/*
 * Turns a chosen restart slot into a running game. The pick is refused with an error sound unless
 * its index is in range and its slot loadable. One of two saves is then loaded, and only a
 * successful load goes on to the matching opener and the wait screen.
 */
#include "engine/screens/title/title_restart_state.h"

#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/sound/sound_thread.h"
#include "utilities/logging.h"

namespace qv {

std::vector<SaveSlot> TitleRestartState::get_slots() { return RESTART_SLOTS(); }

void TitleRestartState::select(int index) {
  if (index < 0 || index >= static_cast<int>(slots_.size()) || !slots_[static_cast<std::size_t>(index)].loadable()) {
    context_.services().sound().play_sfx("Error");
    return;
  }
  context_.services().sound().play_sfx("Save");
  QV_INFO("Loading game...");
  const auto i = static_cast<std::size_t>(index);
  std::vector<SaveSlot>& numbered = SAVE_SLOTS();
  // Both lists are paired by index: restart slot 2 is checked against SAVE_SLOTS()[2], and the
  // size test comes first in case that list is shorter.
  const bool overworld = i < numbered.size() && numbered[i].kind == "overworld" && numbered[i].loadable();
  if (overworld) {
    if (!load_game(context_.game_state(), numbered[i], StackOnLoad::kept_beneath)) {
      context_.services().sound().play_sfx("Error");
      return;
    }
    open_saved_overworld(context_);
  } else {
    if (!load_game(context_.game_state(), slots_[i], StackOnLoad::kept_beneath)) {
      context_.services().sound().play_sfx("Error");
      return;
    }
    start_saved_level(context_);
  }
  open_wait_screen();
}

}  // namespace qv
