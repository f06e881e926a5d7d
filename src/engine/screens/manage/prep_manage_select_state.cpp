/*
 * Runs the action table of one unit. `start` takes the unit from the memory's "current_unit" and
 * builds the table from `manage_actions`; SELECT passes the chosen row's name to `act`, which
 * either moves items at once and refreshes the rows or hands over to another screen. `actions_`
 * and the rows of `select_menu_` share one order, so an index into one serves for the other.
 * Without a unit the table is not made, and the later steps check for that.
 */
#include "engine/screens/manage/prep_manage_select_state.h"

#include <utility>
#include <vector>

#include "engine/actions/action_runner.h"
#include "engine/actions/item_actions.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/menus/table_menu.h"
#include "engine/menus/unit_summary.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/convoy_funcs.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/growth/hand_over.h"
#include "engine/screens/prep/prep_funcs.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

}  // namespace

PrepManageSelectState::PrepManageSelectState(std::string name, GameContext& context, MemoryObjects& objects)
    : ManageScreen(std::move(name), context, objects) {}

PrepManageSelectState::~PrepManageSelectState() = default;

// Notes the row of the shared table's cursor, because other screens move that same cursor and
// `begin` has to put it back. With no unit in memory the state asks to leave before `select_menu_`
// is made.
HookResult PrepManageSelectState::start() {
  GameState& g = game_context_.game_state();
  borrow_table();
  unit_ = unit_from_memory(g, "current_unit");
  current_index_ = menu_ ? menu_->get_current_index() : 0;
  if (!unit_) {
    context().state().back();
    return HookResult::None;
  }
  actions_ = manage_actions(g, *unit_, is_base());
  select_menu_ = std::make_shared<menus::Table>(g, unit_, text_values(std::vector<std::string>(actions_.names.begin(), actions_.names.end())),
                                                std::pair{3, 2}, menus::MenuPlacement::at(120, 80));
  select_menu_->set_ignore(std::vector<bool>(actions_.disabled.begin(), actions_.disabled.end()));
  return HookResult::None;
}

// Rewrites the rows in place, so the table object stays. Names and disabled flags are renewed
// together: `take_input` tests `actions_` while the table holds its own ignore list, and the two
// must agree.
void PrepManageSelectState::refresh() {
  actions_ = manage_actions(game_context_.game_state(), *unit_, is_base());
  for (std::size_t i = 0; i < kManageActionCount; ++i) select_menu_->set_text(static_cast<int>(i), actions_.names[i]);
  select_menu_->set_ignore(std::vector<bool>(actions_.disabled.begin(), actions_.disabled.end()));
}

HookResult PrepManageSelectState::begin() {
  ManageScreen::begin();
  if (!unit_ || !select_menu_) return HookResult::None;
  refresh();
  if (menu_) menu_->move_to(current_index_);
  return HookResult::None;
}

HookResult PrepManageSelectState::take_input(std::string_view event) {
  if (!select_menu_) return HookResult::None;
  if (move_table(*select_menu_)) game_context_.sound().play_sfx("Select 6");
  if (event == "SELECT") {
    const int index = select_menu_->get_current_index();
    // The range is checked before the index reaches `disabled`; a disabled row is passed over
    // without a sound.
    if (index < 0 || index >= static_cast<int>(kManageActionCount) || actions_.disabled[static_cast<std::size_t>(index)])
      return HookResult::None;
    game_context_.sound().play_sfx("Select 1");
    act(actions_.names[static_cast<std::size_t>(index)]);
  } else if (event == "BACK") {
    game_context_.sound().play_sfx("Select 4");
    context().state().back();
  }
  return HookResult::None;
}

void PrepManageSelectState::act(const std::string& action) {
  Value& memory = context().memory();
  StateMachine& state = context().state();
  // `transition_to` goes on to the state named in "next_state", so the name is stored before the
  // change.
  const auto fade_to = [&](std::string next) {
    memory.set_item("next_state", Value(std::move(next)));
    state.change("transition_to");
  };
  // The screens opened below find their unit through this key, so it is written before the state
  // changes.
  memory.set_item("current_unit", unit_->memo_key());
  // Rows are matched by their text, so these strings have to equal the names `manage_actions`
  // gives; a name that fits no branch does nothing.
  if (action == "Trade") {
    state.change("prep_trade_select");
  } else if (action == "Give all") {
    for (const auto& item : get_all_tradeable_items(*unit_)) action::apply(std::make_shared<StoreItem>(unit_, item));
    refresh();
  } else if (action == "Items") {
    fade_to(is_base() ? "base_items" : "prep_items");
  } else if (action == "Restock") {
    state.change("prep_restock");
  } else if (action == "Use") {
    state.change("prep_use");
  } else if (action == "Optimize") {
    convoy_funcs::optimize(*unit_);
    refresh();
  } else if (action == "Market") {
    fade_to("prep_market");
  } else if (action == "Repair") {
    fade_to("repair_shop");
  }
}

HookResult PrepManageSelectState::update() {
  if (select_menu_) select_menu_->update();
  return HookResult::None;
}

Surface PrepManageSelectState::draw(Surface surface) {
  GameState& g = game_context_.game_state();
  if (bg_) bg_->draw(surface);
  if (menu_) menu_->draw(surface);
  if (unit_)
    menus::draw_unit_items(surface, {6, 72}, g, unit_, {.include_top = true, .include_face = true, .shimmer = 2});
  if (select_menu_) select_menu_->draw(surface);
  draw_funds(surface, g);
  return surface;
}

}  // namespace qv
