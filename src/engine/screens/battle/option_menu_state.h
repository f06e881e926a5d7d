#pragma once
// OptionMenuState ("option_menu"): the map's options menu, opened from the
// free cursor on an empty tile. It ends the player's phase, suspends or
// saves, quits, opens the unit overview, the objective screen, the guide,
// the options screen and the turnwheel, opens the debug console, and
// offers the project's own options, which start events. End, Suspend,
// Save and Quit Game may ask for a Yes/No confirmation ("option_child"),
// which finds this menu in the screens' shared object slot under
// "option_menu".
//
// Eight direction presses in the debug access order open the debug
// console, whatever the `debug` setting says.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/map_state.h"
#include "engine/menus/named_row_choice.h"

namespace qv {

class GameContext;
class GameState;
class MemoryObjects;

namespace menus {
class Choice;
}

class OptionMenuState final : public MapState {
 public:
  using DirectionSequence = std::array<std::string_view, 8>;
  static constexpr DirectionSequence kDebugAccess = {"UP", "UP", "DOWN", "DOWN", "LEFT", "RIGHT", "LEFT", "RIGHT"};

  // One row: its name, help key, whether it is greyed out and skipped, and
  // the event a project's own option starts.
  using Option = menus::NamedRow;

  OptionMenuState(std::string name, GameContext& context, MemoryObjects& objects,
                  DirectionSequence debug_access = kDebugAccess);
  ~OptionMenuState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  // The rows as the menu offers them, in order.
  static std::vector<Option> build_options(const GameState& g);

  const std::vector<Option>& options() const { return options_; }
  menus::Choice* menu() const { return menu_.get(); }

 private:
  void note_direction(const std::vector<std::string>& directions);
  HookResult choose(GameState& g, const Option& option);
  // Asks Yes/No beside the menu for the option.
  void confirm(std::string_view owner);

  GameContext& game_context_;
  MemoryObjects& objects_;
  DirectionSequence debug_access_;
  std::vector<Option> options_;
  std::shared_ptr<menus::Choice> menu_;
  std::vector<std::string_view> key_history_;
};

}  // namespace qv
