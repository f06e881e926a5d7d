/*
 * Runs a swap of items between two units. `start` finds the units and builds the menu, input moves
 * its hand, and two SELECT presses mark the places that `do_trade` exchanges. The first pick lives
 * in the menu as `other_hand`, so its presence decides whether SELECT picks or swaps and whether
 * BACK drops the pick or leaves. The menu exists only when both units do, which is why input,
 * update and draw test it first.
 */
#include "engine/screens/battle/trade_state.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/actions/action_runner.h"
#include "engine/actions/item_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/map/level_cursor.h"
#include "engine/menus/trade_menu.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/trade_rules.h"
#include "engine/screens/battle/command_screen.h"

namespace qv {

TradeState::TradeState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

TradeState::~TradeState() = default;

std::shared_ptr<UnitObject> TradeState::unit_from_memory(std::string_view key) const {
  const Value* stored = game_context_.memory().find(key);
  // The unit is stored as an object whose key is its string id; a missing entry, another kind of
  // value or a non-string key gives null.
  if (!stored || !stored->is_object() || !stored->as_object().key || !stored->as_object().key->is_string())
    return nullptr;
  return game_context_.game_state().get_unit(stored->as_object().key->as_string());
}

void TradeState::make_menu(std::shared_ptr<UnitObject> initiator, std::shared_ptr<UnitObject> partner) {
  initiator_ = std::move(initiator);
  partner_ = std::move(partner);
  // With either unit null `menu_` is left unset, which `begin` takes as the sign to leave.
  if (initiator_ && partner_)
    menu_ = std::make_unique<menus::Trade>(game_context_.game_state(), initiator_, partner_);
}

HookResult TradeState::start() {
  LevelCursor* cursor = level_cursor(game_context_);
  if (cursor) cursor->hide();
  make_menu(cursor ? cursor->cur_unit() : nullptr, unit_from_memory("trade_partner"));
  if (initiator_) initiator_->sprite().change_state("chosen");
  return HookResult::None;
}

HookResult TradeState::begin() {
  fluid.reset_on_change_state();
  if (!menu_) {
    // Nobody to trade with: the screen leaves as BACK would.
    back();
    return HookResult::Repeat;
  }
  return HookResult::None;
}

std::shared_ptr<ItemObject> TradeState::entry_at(const menus::TradeHand& hand) const {
  const MenuValues slots = menus::Trade::get_items(*owner_of(hand));
  // A row past the last slot reads as null, as an empty slot does: with three slots, row 2 is the
  // last that can give an item and row 3 gives null.
  if (hand.row < 0 || hand.row >= static_cast<int>(slots.size())) return nullptr;
  const auto* item = std::get_if<std::shared_ptr<ItemObject>>(&slots[std::size_t(hand.row)]);
  return item ? *item : nullptr;
}

const std::shared_ptr<UnitObject>& TradeState::owner_of(const menus::TradeHand& hand) const {
  return hand.side == 0 ? initiator_ : partner_;
}

void TradeState::do_trade() {
  // Needs a first pick: `other_hand` is dereferenced unchecked, so `take_input` calls this only
  // when it is set.
  const menus::TradeHand first = *menu_->other_hand;
  const menus::TradeHand second = menu_->selecting_hand;
  const auto item1 = entry_at(first);
  const auto item2 = entry_at(second);
  const auto& owner1 = owner_of(first);
  const auto& owner2 = owner_of(second);
  if (!check_trade(item1.get(), owner1.get(), item2.get(), owner2.get())) {
    // A refused swap drops the first pick too, and the initiator is not marked as having traded.
    menu_->unset_selected_option();
    game_context_.sound().play_sfx("Error");
    return;
  }
  // The swap must be applied before `update_options`, so that the menu reads the entries in their
  // new places.
  action::apply(std::make_shared<TradeItem>(owner1, owner2, item1, item2));
  has_traded();
  menu_->unset_selected_option();
  menu_->update_options();
  game_context_.sound().play_sfx("Select 1");
}

void TradeState::has_traded() { action::apply(std::make_shared<HasTraded>(initiator_)); }

void TradeState::back() {
  GameState& g = game_context_.game_state();
  // One pop for this screen and one for the state beneath it.
  g.state().back();
  g.state().back();
  if (initiator_) initiator_->sprite().change_state("normal");
}

HookResult TradeState::take_input(std::string_view event) {
  if (!menu_) return HookResult::None;
  // Scrolling and the mouse move the hand before the event is read, so a SELECT acts on where the
  // hand ends up.
  scroll_menu(game_context_.sound(), fluid, *menu_);
  menu_->handle_mouse();
  if (event == "RIGHT") {
    if (menu_->move_right()) game_context_.sound().play_sfx("TradeRight");
  } else if (event == "LEFT") {
    if (menu_->move_left()) game_context_.sound().play_sfx("TradeRight");
  } else if (event == "BACK") {
    game_context_.sound().play_sfx("Select 4");
    if (menu_->other_hand) menu_->unset_selected_option();
    else back();
  } else if (event == "SELECT") {
    if (menu_->other_hand) {
      do_trade();
    } else {
      game_context_.sound().play_sfx("Select 1");
      menu_->set_selected_option();
    }
  } else if (event == "INFO") {
    // The sound is chosen before the toggle, so a set flag here means the info is about to close.
    game_context_.sound().play_sfx(menu_->info_flag ? "Info Out" : "Info In");
    menu_->toggle_info();
  }
  return HookResult::None;
}

HookResult TradeState::update() {
  if (menu_) menu_->update();
  return HookResult::None;
}

Surface TradeState::draw(Surface surface) {
  surface = MapState::draw(std::move(surface));
  if (menu_) menu_->draw(surface);
  return surface;
}

}  // namespace qv
