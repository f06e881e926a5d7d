#pragma once
// PrepCompactMapState ("prep_compact_map"): the small menu over the battle
// map that the compact preparation screen opens with BACK: Formation,
// Options, Save and Fight ("Debug" first under the debug setting). It is
// the preparation menu without picking, management or the project's
// entries; BACK returns to the compact screen, and an accepted "Fight"
// closes both screens.

#include <string>
#include <string_view>

#include "engine/screens/prep/prep_main_state.h"

namespace qv {

class PrepCompactMapState final : public PrepMainState {
 public:
  PrepCompactMapState(std::string name, GameContext& context);

  static Options populate_options(const Services& services);

  HookResult start() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;

 protected:
  Options options() override;
};

}  // namespace qv
