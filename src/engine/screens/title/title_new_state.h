#pragma once
// TitleNewState ("title_new"): the new game's slot list. SELECT on an
// empty slot starts the game there at once; on a used slot it asks first
// ("title_new_child"). BACK returns to the main menu, past the mode screen
// when that lies below.

#include "engine/screens/title/title_load_state.h"

namespace qv {

class TitleNewState final : public TitleLoadState {
 public:
  using TitleLoadState::TitleLoadState;

  void back() override;

 protected:
  void select(int index) override;
};

// Starts the new game in `slot`, waits for its save and gives the slot
// menu (when there is one) the slots' new names and colours.
void start_new_game_in(GameContext& context, menus::ChapterSelect* slot_menu, int slot);

}  // namespace qv
