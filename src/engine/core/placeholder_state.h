#pragma once
// PlaceholderState: stands in for a screen whose class the engine does not
// have yet. It shows the state's name and the missing class, and BACK
// leaves it, so a game can still be walked through around the gap.

#include <string>
#include <string_view>

#include "engine/core/state.h"

namespace qv {

class PlaceholderState : public State {
 public:
  PlaceholderState(std::string name, StateContext& context, std::string_view class_name,
                   bool transparent);

  HookResult start() override;
  HookResult take_input(std::string_view event) override;
  Surface draw(Surface surface) override;

  const std::string& class_name() const { return class_name_; }

 private:
  std::string class_name_;
  // Made once: the screen shows one of them every frame.
  std::string full_message_;
  std::string band_message_;
};

}  // namespace qv
