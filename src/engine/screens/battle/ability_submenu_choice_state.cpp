/*
 * Shows a scrolling list of options for the cursor's unit and reports the chosen row through a
 * callback. start() takes the record out of the object slot, begin() looks up the unit and builds
 * the menu from that record, and the input, update and draw steps then work on the menu. The
 * callbacks and help texts live in the record, so the state holds on to it in choice_ after the
 * slot is emptied. Without a record no menu is made, and the later steps pass over it.
 */
#include "engine/screens/battle/ability_submenu_choice_state.h"

#include <utility>

#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/map/level_cursor.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/battle/ability_submenu_choice.h"
#include "engine/screens/battle/command_screen.h"
#include "utilities/logging.h"

namespace qv {
namespace {
constexpr int kVisibleRows = 8;
constexpr std::string_view kKey = "ability_submenu_choice";
}  // namespace

AbilitySubmenuChoiceState::AbilitySubmenuChoiceState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

AbilitySubmenuChoiceState::~AbilitySubmenuChoiceState() = default;

HookResult AbilitySubmenuChoiceState::start() {
  MemoryObjects& objects = context().memory_objects();
  choice_ = objects.get<AbilitySubmenuChoice>(kKey);
  if (!choice_) {
    QV_ERROR("No available AbilitySubmenuChoice args!");
    context().state().back();
    return HookResult::None;
  }
  // Read once.
  objects.set<AbilitySubmenuChoice>(std::string(kKey), nullptr);
  return HookResult::None;
}

HookResult AbilitySubmenuChoiceState::begin() {
  if (!choice_) return HookResult::None;
  fluid.reset_on_change_state();
  LevelCursor* cursor = level_cursor(game_context_);
  if (cursor) cursor->hide();
  cur_unit_ = cursor ? cursor->cur_unit() : nullptr;
  if (!cur_unit_) return HookResult::None;
  cur_unit_->sprite().change_state("chosen");
  if (choice_->begin) choice_->begin(*cur_unit_);
  // Built anew on each begin(), so coming back from a screen above drops the old menu along with
  // its selection. The help texts are passed by address and belong to choice_.
  menu_ = std::make_unique<menus::Choice>(game_context_.game_state(), cur_unit_, choice_->options,
                                          menus::MenuPlacement{}, std::string("menu_bg_base"), &choice_->helps);
  menu_->set_limit(kVisibleRows);
  return HookResult::None;
}

HookResult AbilitySubmenuChoiceState::take_input(std::string_view event) {
  if (!menu_ || !cur_unit_) return HookResult::None;
  menu_->handle_mouse();
  scroll_menu(game_context_.sound(), fluid, *menu_);
  if (event == "BACK") {
    game_context_.sound().play_sfx("Select 4");
    context().state().back();
  } else if (event == "SELECT") {
    game_context_.sound().play_sfx("Select 1");
    const int index = menu_->get_current_index();
    // The index is tested while it is still an int: -1 cast to std::size_t would become a huge row
    // number.
    if (index >= 0 && choice_->select) choice_->select(*cur_unit_, std::size_t(index));
  } else if (event == "INFO") {
    game_context_.sound().play_sfx(menu_->info_flag ? "Info Out" : "Info In");
    menu_->toggle_info();
  }
  return HookResult::None;
}

HookResult AbilitySubmenuChoiceState::update() {
  if (menu_) menu_->update();
  return HookResult::None;
}

Surface AbilitySubmenuChoiceState::draw(Surface surface) {
  surface = MapState::draw(std::move(surface));
  if (menu_) menu_->draw(surface);
  return surface;
}

}  // namespace qv
