#pragma once
// TitleAllSavesState ("title_all_saves"): every turn-change save of the
// game, newest first, as a slot list opened from the extras; SELECT loads
// the chosen one into slot 0.

#include "engine/screens/title/title_load_state.h"

namespace qv {

class TitleAllSavesState final : public TitleLoadState {
 public:
  using TitleLoadState::TitleLoadState;

  HookResult start() override;
};

}  // namespace qv
