/*
 * Offers the items listed in memory and writes the chosen one back there. `start` reads the unit
 * and the list and builds the menu; `begin` builds the description panel from the menu's current
 * item, so it must run after `start`. Scrolling then keeps the panel in step with the menu, and a
 * valid SELECT is what pops the state.
 */
#include "engine/screens/battle/unlock_select_state.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/hud/item_description_panel.h"
#include "engine/map/level_cursor.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/battle/command_screen.h"

namespace qv {

UnlockSelectState::UnlockSelectState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

UnlockSelectState::~UnlockSelectState() = default;

HookResult UnlockSelectState::start() {
  GameState& g = game_context_.game_state();
  const Value& memory = context().memory();
  const Value* unit = memory.find("current_unit");
  if (unit && unit->is_object() && unit->as_object().key && unit->as_object().key->is_string())
    unit_ = g.get_unit(unit->as_object().key->as_string());
  MenuValues items;
  const Value* listed = memory.find("all_unlock_items");
  if (listed && listed->is_sequence())
    for (const Value& entry : listed->items())
      if (entry.is_object() && entry.as_object().key && entry.as_object().key->is_int())
        if (auto item = g.get_item(entry.as_object().key->as_int())) items.emplace_back(std::move(item));
  menu_ = std::make_unique<menus::Choice>(g, unit_, items);
  return HookResult::None;
}

std::shared_ptr<ItemObject> UnlockSelectState::current_item() const {
  const MenuValue value = menu_->get_current();
  // Null when the current entry holds something other than an item; SELECT then does nothing.
  const auto* item = std::get_if<std::shared_ptr<ItemObject>>(&value);
  return item ? *item : nullptr;
}

HookResult UnlockSelectState::begin() {
  fluid.reset_on_change_state();
  if (LevelCursor* cursor = level_cursor(game_context_)) cursor->hide();
  panel_ = std::make_unique<hud::ItemDescriptionPanel>(game_context_.game_state(), unit_, current_item());
  return HookResult::None;
}

HookResult UnlockSelectState::take_input(std::string_view event) {
  menu_->handle_mouse();
  if (scroll_menu(game_context_.sound(), fluid, *menu_)) panel_->set_item(current_item());
  if (event == "BACK") {
    // BACK only closes the info display; with none open it sounds the error and the state stays.
    if (menu_->info_flag) {
      menu_->toggle_info();
      game_context_.sound().play_sfx("Info Out");
    } else {
      game_context_.sound().play_sfx("Error");
    }
  } else if (event == "SELECT") {
    if (menu_->info_flag) return HookResult::None;
    const auto item = current_item();
    if (!item) return HookResult::None;
    game_context_.sound().play_sfx("Select 1");
    // The item's key is stored before the pop, so the choice is in memory when the state below
    // resumes.
    context().memory().set_item(Value("unlock_item"), item->memo_key());
    context().state().back();
  } else if (event == "INFO") {
    menu_->toggle_info();
    // The flag is read after the toggle, so a set flag means the info has just opened.
    game_context_.sound().play_sfx(menu_->info_flag ? "Info In" : "Info Out");
  }
  return HookResult::None;
}

HookResult UnlockSelectState::update() {
  menu_->update();
  return HookResult::None;
}

Surface UnlockSelectState::draw(Surface surface) {
  surface = MapState::draw(std::move(surface));
  if (panel_) panel_->draw(surface);
  if (menu_) menu_->draw(surface);
  return surface;
}

}  // namespace qv
