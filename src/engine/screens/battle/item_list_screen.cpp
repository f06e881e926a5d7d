/*
 * Runs a list of items with a description panel that follows the current row; derived screens
 * decide what the rows are and where BACK leads. A derived screen calls make_menu first, since
 * begin, take_input and update use menu_ without a check. begin creates panel_, which take_input
 * needs in turn, while drawing accepts that either is absent. SELECT passes the menu itself on as
 * "parent_menu", which is why it is held by a shared pointer.
 */
#include "engine/screens/battle/item_list_screen.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/hud/item_description_panel.h"
#include "engine/map/level_cursor.h"
#include "engine/menus/choice_menu.h"
#include "engine/screens/battle/command_screen.h"

namespace qv {

ItemListScreen::ItemListScreen(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

ItemListScreen::~ItemListScreen() = default;

void ItemListScreen::make_menu(std::shared_ptr<UnitObject> owner, int visible_rows, bool beside_parent) {
  GameState& g = game_context_.game_state();
  // With beside_parent set but no menu stored under that name, the placement falls back to the
  // default one.
  const auto parent = beside_parent ? context().memory_objects().get<menus::Simple>("parent_menu") : nullptr;
  const menus::MenuPlacement placement = parent ? menus::MenuPlacement::beside(*parent) : menus::MenuPlacement{};
  menu_ = std::make_shared<menus::Choice>(g, std::move(owner), rows(), placement);
  menu_->set_limit(visible_rows);
}

std::shared_ptr<ItemObject> ItemListScreen::current_item() const {
  // The value needs a name of its own: get_if returns a pointer into it. A row that holds anything
  // but an item gives null.
  const MenuValue value = menu_->get_current();
  const auto* item = std::get_if<std::shared_ptr<ItemObject>>(&value);
  return item ? *item : nullptr;
}

HookResult ItemListScreen::begin() {
  fluid.reset_on_change_state();
  if (LevelCursor* cursor = level_cursor(game_context_)) cursor->hide();
  menu_->update_options(rows());
  panel_ = std::make_unique<hud::ItemDescriptionPanel>(game_context_.game_state(), unit_, current_item());
  return HookResult::None;
}

HookResult ItemListScreen::take_input(std::string_view event) {
  bool moved = scroll_menu(game_context_.sound(), fluid, *menu_);
  // The mouse handler's result is not used, so its movement is found by comparing the index before
  // and after.
  const int before = menu_->get_current_index();
  menu_->handle_mouse();
  if (menu_->get_current_index() != before) moved = true;
  if (moved) panel_->set_item(current_item());

  if (event == "BACK") {
    if (back_out_of(game_context_.sound(), *menu_)) leave();
  } else if (event == "SELECT") {
    if (menu_->info_flag) return HookResult::None;
    // A row without an item cannot be opened: the error sound plays and the list stays.
    if (!current_item()) {
      game_context_.sound().play_sfx("Error");
      return HookResult::None;
    }
    game_context_.sound().play_sfx("Select 1");
    context().memory_objects().set<menus::Simple>("parent_menu", menu_);
    context().memory().set_item(Value("is_subitem_child_menu"), Value(sub_items()));
    context().state().change("item_child");
  } else if (event == "INFO") {
    menu_->toggle_info();
    game_context_.sound().play_sfx(menu_->info_flag ? "Info In" : "Info Out");
  }
  return HookResult::None;
}

HookResult ItemListScreen::update() {
  menu_->update();
  return HookResult::None;
}

void ItemListScreen::draw_panel_and_menu(Surface& surface) {
  if (panel_) panel_->draw(surface);
  if (menu_) menu_->draw(surface);
}

}  // namespace qv
