#pragma once
// OptionChildState ("option_child"): the small Yes/No confirmation beside
// the current row of the menu that asked. The asker writes the memory's
// `option_owner` ("End", "Suspend", "Save", "Quit Game", "Discard",
// "Storage") and puts its menu in the screens' shared object slot under
// "option_menu";
// Discard and Storage also write `option_item` and `option_unit`. It draws
// only its menu: the states below draw the map and the asking menu.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/state.h"

namespace qv {

class GameContext;
class GameState;
class MemoryObjects;

namespace menus {
class Choice;
}

class OptionChildState final : public State {
 public:
  OptionChildState(std::string name, GameContext& context, MemoryObjects& objects);
  ~OptionChildState() override;

  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const menus::Choice* menu() const { return menu_.get(); }

 private:
  HookResult confirm(GameState& g);
  void give_up_item(GameState& g);

  GameContext& game_context_;
  MemoryObjects& objects_;
  std::optional<std::string> owner_;
  std::unique_ptr<menus::Choice> menu_;
};

}  // namespace qv
