#pragma once
// SettingsMenuState ("settings_menu"): the options screen. Two tabs,
// "Config" (the player settings) and "Controls" (the key bindings); DOWN
// or SELECT on a tab enters its list, UP on the list's first row goes
// back to the tab. A setting changes the moment it is moved (volumes reach
// the sound controller at once, the screen size rebuilds the window);
// SELECT on a key row waits for a new key. BACK writes the settings file
// and leaves.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/menus/control_menus.h"
#include "engine/menus/menu_cursor.h"

namespace qv {

class GameContext;

class SettingsMenuState final : public State {
 public:
  // Where the screen's input goes.
  enum class SubState { top_menu_left, top_menu_right, config, controls, get_input };

  static constexpr int TAB_WIDTH = 112;

  SettingsMenuState(std::string name, GameContext& context);

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;
  void finish() override;

  // The Config list on its tab and in its list; the Controls list
  // otherwise.
  menus::Controls& current_menu() const;
  // The banner's text before translation.
  std::string info_key() const;

  FluidScroll fluid{128};
  std::unique_ptr<PanoramaBackground> bg;
  SubState state = SubState::top_menu_left;
  std::unique_ptr<menus::Config> config_menu;
  std::unique_ptr<menus::Controls> controls_menu;
  menus::Cursor top_cursor;

 private:
  void take_key(std::string_view event);
  void take_tab_input(std::string_view event);
  void take_list_input(std::string_view event, bool first_push, const std::vector<std::string>& directions);
  // The tab and list rectangles under this frame's mouse; answers whether
  // the mouse was over one.
  void mouse_test();
  // LEFT, RIGHT or SELECT on the current row of a list.
  void move_value(void (menus::Controls::*move)());
  void push_volumes();
  void back();
  void to_tab();

  GameContext& game_context_;
  Surface tab_window_;
  Surface banner_window_;
};

}  // namespace qv
