#pragma once
// BaseCodexChildState ("base_codex_child"): the codex submenu beside the
// base menu, leading to the library, the records, the sound room, the
// achievements and the guide, each offered only when it has something to
// show. "Map" is offered while "_world_map_in_base" is set, but the engine
// has no world map screen for the base: choosing it plays "Error".

#include "engine/screens/base/base_child_menu_state.h"

namespace qv {

class BaseCodexChildState final : public BaseChildMenuState {
 public:
  using BaseChildMenuState::BaseChildMenuState;

  std::vector<std::string> get_options() const override;

 protected:
  void select() override;
};

}  // namespace qv
