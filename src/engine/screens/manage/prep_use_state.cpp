/*
 * Runs item use outside battle on top of the shared item-list screen. act_on starts a use and
 * stores whether it still waits for a target item. begin reads that flag when the screen is on top
 * again, and either finishes the pending use or rebuilds the rows.
 */
#include "engine/screens/manage/prep_use_state.h"

#include <utility>

#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/manage/base_item_use.h"

namespace qv {

PrepUseState::PrepUseState(std::string name, GameContext& context, MemoryObjects& objects)
    : UnitItemsScreen(std::move(name), context, objects) {}

PrepUseState::~PrepUseState() = default;

HookResult PrepUseState::start() {
  proceed_with_targets_item_ = false;
  return UnitItemsScreen::start();
}

HookResult PrepUseState::begin() {
  if (!unit_) return HookResult::None;  // leaving: start found no unit
  if (proceed_with_targets_item_) {
    // Cleared before the use is finished, so the next begin takes the ordinary path below and
    // rebuilds the rows.
    proceed_with_targets_item_ = false;
    return finish_item_use_in_base(game_context_, unit_) ? HookResult::Repeat : HookResult::None;
  }
  ManageScreen::begin();
  if (!refresh_rows()) context().state().back();
  return HookResult::None;
}

bool PrepUseState::can_act_on(UnitObject& unit, ItemObject& item) const { return can_be_used_in_base(unit, item); }

void PrepUseState::act_on(const std::shared_ptr<ItemObject>& item) {
  proceed_with_targets_item_ = use_item_in_base(game_context_, unit_, item);
}

}  // namespace qv
