/*
 * Runs the common part of the base's submenus: it places a menu beside its parent, moves it and
 * closes it, while derived screens supply the rows and the meaning of SELECT. start creates menu_,
 * which the input, update and draw steps use without a test.
 */
#include "engine/screens/base/base_child_menu_state.h"

#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/menus/choice_menu.h"
#include "engine/menus/menu_value.h"
#include "engine/screens/base/base_background.h"
#include "engine/screens/title/title_input.h"
#include "engine/sound/sound_thread.h"

namespace qv {

BaseChildMenuState::BaseChildMenuState(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), context_(context), objects_(objects) {
  // This screen paints no backdrop, so the base menu has to be drawn beneath it.
  transparent = true;
}

BaseChildMenuState::~BaseChildMenuState() = default;

HookResult BaseChildMenuState::start() {
  fluid_ = FluidScroll();
  parent_ = objects_.get<menus::Simple>("option_menu");
  // Without a parent menu the submenu still opens, at the default placement.
  const menus::MenuPlacement placement = parent_ ? menus::MenuPlacement::beside(*parent_) : menus::MenuPlacement{};
  // get_options is virtual and so is called here, not in the constructor, where the derived
  // override could not yet be reached.
  menu_ = std::make_unique<menus::Choice>(context_.game_state(), nullptr, text_values(get_options()), placement);
  menu_->set_limit(max_shown());
  return HookResult::None;
}

HookResult BaseChildMenuState::begin() {
  fluid_.reset_on_change_state();
  return HookResult::None;
}

HookResult BaseChildMenuState::take_input(std::string_view event) {
  move_title_menu(context_.sound(), *menu_, fluid_);
  if (event == "BACK") {
    context_.services().sound().play_sfx("Select 4");
    context_.state().back();
  } else if (event == "SELECT") {
    select();
  }
  return HookResult::None;
}

HookResult BaseChildMenuState::update() {
  menu_->update();
  return HookResult::None;
}

Surface BaseChildMenuState::draw(Surface surface) {
  if (!event_over_base(context_.state())) menu_->draw(surface);
  return surface;
}

}  // namespace qv
