/*
 * Finds the multi-item chosen in the previous menu through memory, and offers its sub-items as the
 * rows of a list. start resolves the unit and the parent item, rows filters the sub-items, and
 * leave closes two states at once.
 */
#include "engine/screens/battle/subitem_child_state.h"

#include <utility>

#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/map/level_cursor.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/battle/command_screen.h"

namespace qv {
namespace {
constexpr int kVisibleRows = 4;
}

SubItemChildState::SubItemChildState(std::string name, GameContext& context)
    : ItemListScreen(std::move(name), context) {
  transparent = true;
}

HookResult SubItemChildState::start() {
  GameState& g = game_context_.game_state();
  LevelCursor* cursor = level_cursor(game_context_);
  unit_ = cursor ? cursor->cur_unit() : nullptr;
  const Value* selected = context().memory().find("selected_item");
  // Without an object that has a whole-number key no parent is looked up, and rows gives an empty
  // list when there is none.
  if (selected && selected->is_object() && selected->as_object().key && selected->as_object().key->is_int())
    parent_item_ = g.get_item(selected->as_object().key->as_int());
  // rows reads unit_ and parent_item_, so both are set before the menu is made.
  make_menu(unit_, kVisibleRows, true);
  return HookResult::None;
}

MenuValues SubItemChildState::rows() const {
  MenuValues values;
  if (!parent_item_) return values;
  // When hiding is on and there is no unit, no sub-item can pass the test and the list is empty.
  const bool hide_unavailable = parent_item_->has_component("multi_item_hides_unavailable");
  for (const auto& sub : parent_item_->subitems)
    if (!hide_unavailable || (unit_ && available(*unit_, *sub))) values.emplace_back(sub);
  return values;
}

void SubItemChildState::leave() {
  // This list and the command menu it was opened from.
  context().state().back();
  context().state().back();
}

Surface SubItemChildState::draw(Surface surface) {
  draw_panel_and_menu(surface);
  return surface;
}

}  // namespace qv
