/*
 * Lists the items of the level cursor's current unit on the shared item list screen. start picks
 * the unit once and builds the menu; begin in the base class refills it from rows() later on.
 */
#include "engine/screens/battle/item_state.h"

#include <utility>

#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/map/level_cursor.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/battle/command_screen.h"

namespace qv {
namespace {
constexpr int kVisibleRows_item = 8;
}

ItemState::ItemState(std::string name, GameContext& context) : ItemListScreen(std::move(name), context) {}

HookResult ItemState::start() {
  LevelCursor* cursor = level_cursor(game_context_);
  unit_ = cursor ? cursor->cur_unit() : nullptr;
  // unit_ has to be set by now, because make_menu calls rows(), which reads it. Without a unit the
  // list is empty.
  make_menu(unit_, kVisibleRows_item, false);
  return HookResult::None;
}

MenuValues ItemState::rows() const {
  MenuValues values;
  if (unit_)
    for (const auto& item : unit_->items) values.emplace_back(item);
  return values;
}

void ItemState::leave() { context().state().back(); }

Surface ItemState::draw(Surface surface) {
  surface = MapState::draw(std::move(surface));
  draw_panel_and_menu(surface);
  return surface;
}

}  // namespace qv
