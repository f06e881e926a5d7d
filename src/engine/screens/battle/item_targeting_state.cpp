/*
 * Lets the player pick one of the target's items for the item in use to act on. start reads the
 * item and the target from the memory values, settles which unit is the user and builds the menu
 * from the target's items that pass item_restrict. take_input writes the uid of the choice into
 * the data of item_ and goes back one state, or goes back two on BACK. begin hides the level
 * cursor and end shows it again.
 */
#include "engine/screens/battle/item_targeting_state.h"

#include <utility>

#include "engine/component_system/item_system.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/map/level_cursor.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/battle/command_memory.h"
#include "engine/screens/battle/command_screen.h"

namespace qv {

ItemTargetingState::ItemTargetingState(std::string name, GameContext& context)
    : State(std::move(name), context), game_context_(context) {
  transparent = true;
}

ItemTargetingState::~ItemTargetingState() = default;

HookResult ItemTargetingState::start() {
  GameState& g = game_context_.game_state();
  Value& memory = context().memory();
  fluid_ = FluidScroll();
  LevelCursor* cursor = level_cursor(game_context_);
  cur_unit_ = cursor ? cursor->cur_unit() : nullptr;
  item_ = item_in_memory(g, memory.find("item"));
  target_ = unit_in_memory(g, memory.find("target"));
  // From here on item_ is the sub-item, so the restriction test and the recorded choice both
  // concern it and not the sequence item, which stays in parent_item_.
  if (item_ && item_->has_component("sequence_item") && !item_->subitems.empty()) {
    // Combat targeting hands the sub-item it aims; any other screen the
    // first. Read once, so a later targeting starts on the first.
    const Value* index = memory.find("sequence_item_index");
    // A missing, non-integer or negative index counts as 0. The min below caps it at the last
    // sub-item: with three sub-items, 1 picks the second and 5 picks the third. The check for an
    // empty list above keeps size() - 1 from wrapping round.
    std::size_t at = index && index->is_int() && index->as_int() > 0 ? std::size_t(index->as_int()) : 0;
    memory.set_item(Value("sequence_item_index"), Value(0));
    parent_item_ = item_;
    item_ = parent_item_->subitems[std::min(at, parent_item_->subitems.size() - 1)];
  }
  // The item's holder uses it. On the map that is the cursor's unit; between
  // battles the cursor may rest on another unit or on none.
  if (item_ && item_->owner_nid)
    if (auto holder = g.get_unit(*item_->owner_nid)) cur_unit_ = std::move(holder);
  MenuValues values;
  if (target_ && item_)
    for (const auto& held : target_->items)
      if (item_system::item_restrict(cur_unit_.get(), item_.get(), target_.get(), held.get())) values.emplace_back(held);
  const bool none = values.empty();
  // This row holds a string and not an item, and take_input relies on that to tell it from a real
  // choice.
  if (none) values.emplace_back(std::string("Nothing"));
  menu_ = std::make_unique<menus::Choice>(g, target_, values);
  if (none) menu_->set_color({"grey"});
  return HookResult::None;
}

HookResult ItemTargetingState::begin() {
  fluid_.reset_on_change_state();
  if (LevelCursor* cursor = level_cursor(game_context_)) cursor->hide();
  return HookResult::None;
}

HookResult ItemTargetingState::take_input(std::string_view event) {
  if (!menu_) return HookResult::None;
  scroll_menu(game_context_.sound(), fluid_, *menu_);
  menu_->handle_mouse();
  if (event == "BACK") {
    // With the help box open, BACK only closes it; a second BACK leaves.
    if (menu_->info_flag) {
      menu_->toggle_info();
      game_context_.sound().play_sfx("Info Out");
      return HookResult::None;
    }
    game_context_.sound().play_sfx("Select 4");
    // This list and the combat targeting that opened it.
    context().state().back();
    context().state().back();
  } else if (event == "SELECT") {
    if (menu_->info_flag) return HookResult::None;
    game_context_.sound().play_sfx("Select 1");
    const MenuValue current = menu_->get_current();
    const auto* chosen = std::get_if<std::shared_ptr<ItemObject>>(&current);
    // The uid is stored, not the item itself. On the "Nothing" row chosen is null and an empty
    // Value is written, which also replaces a choice left from an earlier use.
    if (item_) item_->data.set_item(Value("target_item"), chosen ? Value((*chosen)->uid) : Value());
    context().state().back();
    return HookResult::Repeat;
  } else if (event == "INFO") {
    menu_->toggle_info();
    game_context_.sound().play_sfx(menu_->info_flag ? "Info In" : "Info Out");
  }
  return HookResult::None;
}

HookResult ItemTargetingState::update() {
  if (menu_) menu_->update();
  return HookResult::None;
}

Surface ItemTargetingState::draw(Surface surface) {
  if (menu_) menu_->draw(surface);
  return surface;
}

void ItemTargetingState::end() {
  if (LevelCursor* cursor = level_cursor(game_context_)) cursor->show();
}

}  // namespace qv
