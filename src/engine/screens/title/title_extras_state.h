#pragma once
// TitleExtrasState ("title_extras"): the extras menu sliding over the
// title picture: "All Saves" (debug or the all-saves setting, with a
// turn-change save present), "Options", "Achievements" (when the game has
// any), "Credits", "Sound Room" (constant `title_sound`) and "Support
// Room" (once unlocked). The credits run the "Global Credits" event when
// the project has one, else the credits screen.

#include <string>
#include <vector>

#include "engine/screens/title/title_load_state.h"

namespace qv {

class TitleExtrasState final : public TitleLoadState {
 public:
  using TitleLoadState::TitleLoadState;

  HookResult start() override;
  HookResult begin() override;

  // The entries in their order.
  std::vector<std::string> entries() const;

 protected:
  void select(int index) override;
};

}  // namespace qv
