#pragma once
// DialogLogState ("dialog_log"): the backlog drawn over the screen beneath.
// UP scrolls towards older lines, DOWN back; INFO or BACK leaves. It opens
// at the newest line every time.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"

namespace qv {

class BacklogView;
class StateRegistry;

// The backlog view of the game in play, or null.
using BacklogViewSource = std::function<BacklogView*()>;

class DialogLogState final : public State {
 public:
  DialogLogState(std::string name, StateContext& context, BacklogViewSource view);

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  Surface draw(Surface surface) override;

 private:
  BacklogViewSource view_;
  FluidScroll fluid_{16};
};

void register_dialog_log_states(StateRegistry& registry, BacklogViewSource view);

}  // namespace qv
