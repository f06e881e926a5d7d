#pragma once
// ItemChildState ("item_child"): the commands for the current entry of the
// item list below it (equip, expand, use, the item's extra command, trade,
// storage or discard), drawn beside that list. It rebuilds its commands
// each time it becomes the top.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"

namespace qv {

class GameContext;
class GameState;
class ItemObject;
class UnitObject;

namespace menus {
class Choice;
class Simple;
}  // namespace menus

class ItemChildState final : public State {
 public:
  ItemChildState(std::string name, GameContext& context);
  ~ItemChildState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const std::vector<std::string>& commands() const { return commands_; }
  menus::Choice* menu() const { return menu_.get(); }

 private:
  std::vector<std::string> build_commands(GameState& g, UnitObject& unit, ItemObject& item, bool sub_item) const;
  void act(GameState& g, const std::string& command);
  void use(GameState& g, const std::shared_ptr<ItemObject>& item);
  void equip(GameState& g);

  GameContext& game_context_;
  std::shared_ptr<menus::Simple> parent_menu_;
  std::shared_ptr<ItemObject> item_;
  std::shared_ptr<UnitObject> unit_;
  bool sub_item_ = false;
  std::vector<std::string> commands_;
  std::shared_ptr<menus::Choice> menu_;
  FluidScroll fluid_;
};

}  // namespace qv
