#pragma once
// PrepManageSelectState ("prep_manage_select", "base_manage_select"): the
// action table of one unit beside the shared unit table. It trades, gives
// everything to the convoy, optimizes the unit, and opens the item,
// restock, use, market and repair screens; each returns here, and `begin`
// recomputes which actions are open.

#include <memory>
#include <string>
#include <string_view>

#include "engine/screens/manage/manage_actions.h"
#include "engine/screens/manage/manage_screen.h"

namespace qv {

class PrepManageSelectState final : public ManageScreen {
 public:
  PrepManageSelectState(std::string name, GameContext& context, MemoryObjects& objects);
  ~PrepManageSelectState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const ManageActions& actions() const { return actions_; }
  menus::Table* select_menu() const { return select_menu_.get(); }

 private:
  void refresh();
  void act(const std::string& action);

  std::shared_ptr<UnitObject> unit_;
  int current_index_ = 0;
  ManageActions actions_;
  std::shared_ptr<menus::Table> select_menu_;
};

}  // namespace qv
