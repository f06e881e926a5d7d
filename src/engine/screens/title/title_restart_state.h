#pragma once
// TitleRestartState ("title_restart"): the slot list of the restart copies
// (each slot's last "start" save): SELECT replays the current level of
// that playthrough from its start, or reopens the overworld when the
// slot's own save was made there.

#include "engine/screens/title/title_load_state.h"

namespace qv {

class TitleRestartState final : public TitleLoadState {
 public:
  using TitleLoadState::TitleLoadState;

 protected:
  std::vector<SaveSlot> get_slots() override;
  void select(int index) override;
};

}  // namespace qv
