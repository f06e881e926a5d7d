#pragma once
// BaseConvosChildState ("base_convos_child"): the base conversations the
// events have added, beside the base menu, at most 5 shown. Viewed ones
// are greyed; choosing an unviewed one marks it viewed and fires
// "on_base_convo" with its nid, whose events then run above the list. The
// list closes when it finds no conversation left on becoming the top
// screen again.

#include "engine/screens/base/base_child_menu_state.h"

namespace qv {

class BaseConvosChildState final : public BaseChildMenuState {
 public:
  using BaseChildMenuState::BaseChildMenuState;

  HookResult start() override;
  HookResult begin() override;

 protected:
  std::vector<std::string> get_options() const override;
  int max_shown() const override { return 5; }
  void select() override;

 private:
  std::vector<bool> viewed() const;
};

}  // namespace qv
