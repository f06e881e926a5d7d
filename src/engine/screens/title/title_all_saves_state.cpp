/*
 * Fills slots_ with the saves before build_slot_menu() turns them into rows.
 */
#include "engine/screens/title/title_all_saves_state.h"

namespace qv {

HookResult TitleAllSavesState::start() {
  slide_in_from_right();
  slots_ = get_all_saves();
  build_slot_menu();
  return HookResult::None;
}

}  // namespace qv
