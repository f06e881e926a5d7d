#pragma once
// PrepManageSelectState ("prep_manage_select", "base_manage_select"): the
// action table of one unit beside the shared unit table. It trades, gives
// everything to the convoy, optimizes the unit, and opens the item,
// restock, use, market and repair screens; each returns here, and `begin`
// recomputes which actions are open.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"
#include "engine/screens/manage/manage_actions.h"

namespace qv {

class GameContext;
class MemoryObjects;
class PanoramaBackground;
class UnitObject;

namespace menus {
class Table;
}

class PrepManageSelectState final : public State {
 public:
  PrepManageSelectState(std::string name, GameContext& context, MemoryObjects& objects);
  ~PrepManageSelectState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  bool is_base() const { return name().starts_with("base"); }
  const ManageActions& actions() const { return actions_; }
  menus::Table* select_menu() const { return select_menu_.get(); }

 private:
  void refresh();
  void act(const std::string& action);

  GameContext& game_context_;
  MemoryObjects& objects_;
  FluidScroll fluid_;
  std::shared_ptr<PanoramaBackground> bg_;
  std::shared_ptr<menus::Table> menu_;
  std::shared_ptr<UnitObject> unit_;
  int current_index_ = 0;
  ManageActions actions_;
  std::shared_ptr<menus::Table> select_menu_;
};

}  // namespace qv
