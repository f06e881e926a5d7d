/*
 * Moves items between one unit and the convoy, driven by a mode that decides what SELECT and BACK
 * mean. From the free mode SELECT opens a submenu, takes an item at once or begins a swap, and a
 * swap needs a second SELECT on the other side. Every path returns through to_free, and refresh
 * rebuilds the lists after items move. An item that needs a target item leaves this screen for a
 * while, and begin picks the use up again.
 */
#include "engine/screens/manage/prep_items_state.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/actions/action_runner.h"
#include "engine/actions/turn_actions.h"
#include "engine/component_system/item_system.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/menus/convoy_menus.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/convoy_funcs.h"
#include "engine/rules/item_funcs.h"
#include "engine/rules/trade_rules.h"
#include "engine/screens/growth/hand_over.h"
#include "engine/screens/manage/base_item_use.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

// state() indexes this list with the mode's numeric value, so the order must follow the Mode
// enumerators.
constexpr std::array<std::string_view, 5> kModeNames{"free", "owner_item", "convoy_item", "trade_convoy",
                                                     "trade_inventory"};
constexpr engine::Point kMenuAt{124, 40};

void mark_traded(const std::shared_ptr<UnitObject>& unit) { action::apply(std::make_shared<HasTraded>(unit)); }

}  // namespace

PrepItemsState::PrepItemsState(std::string name, GameContext& context, MemoryObjects& objects)
    : ManageScreen(std::move(name), context, objects) {}

PrepItemsState::~PrepItemsState() = default;

std::string_view PrepItemsState::state() const { return kModeNames[static_cast<std::size_t>(mode_)]; }

HookResult PrepItemsState::start() {
  GameState& g = game_context_.game_state();
  fluid_ = FluidScroll();
  bg_ = objects_.get<PanoramaBackground>("prep_bg");
  // The backdrop is borrowed if a screen below left one. The replacement can be null as well,
  // which is why draw checks it.
  if (!bg_) bg_ = rune_background(game_context_.services().resources());
  unit_ = unit_from_memory(g, "current_unit");
  if (!unit_) {
    // No convoy menu is built on this path, so the other hooks test convoy_ before using it.
    context().state().back();
    return HookResult::None;
  }
  Value& memory = context().memory();
  const Value* asked = memory.find_text("include_other_units");
  const bool include_others = (asked && asked->truthy()) || !supply();
  // The request is cleared once read, so it applies to this opening only.
  memory.set_item("include_other_units", Value(false));
  convoy_ = std::make_unique<menus::Convoy>(g, unit_, kMenuAt, include_others);
  mode_ = Mode::Free;
  sub_menu_.reset();
  proceed_with_targets_item_ = false;
  context().state().change("transition_in");
  return HookResult::Repeat;
}

HookResult PrepItemsState::begin() {
  if (!convoy_) return HookResult::None;
  if (proceed_with_targets_item_) {
    // Back from choosing the item's target item (a cancelled choice took
    // this screen away with it).
    to_free();
    // Cleared before the use starts, so the begin that follows it takes the ordinary path below
    // and refreshes the lists.
    proceed_with_targets_item_ = false;
    if (finish_item_use_in_base(game_context_, unit_)) return HookResult::Repeat;
    return HookResult::None;
  }
  ManageScreen::begin();
  refresh();
  if (is_base()) {
    const Value song = game_context_.game_state().game_vars.get("_base_music");
    if (song.is_string() && !song.as_string().empty()) game_context_.services().sound().fade_in(song.as_string());
  }
  return HookResult::None;
}

HookResult PrepItemsState::take_input(std::string_view event) {
  if (!convoy_) return HookResult::None;
  // Movement comes first, so a SELECT in the same frame acts on the row the cursor has just
  // reached.
  move();
  if (event == "SELECT") {
    game_context_.sound().play_sfx("Select 1");
    select();
  } else if (event == "BACK") {
    back();
  } else if (event == "INFO" && !sub_menu_) {
    convoy_->toggle_info();
    game_context_.sound().play_sfx(convoy_->info_flag() ? "Info In" : "Info Out");
  }
  return HookResult::None;
}

void PrepItemsState::move() {
  const bool first_push = fluid_.update();
  // An open submenu takes all the movement, and the lists behind it stay still.
  if (sub_menu_) {
    sub_menu_->handle_mouse();
    for (const std::string& direction : fluid_.get_directions()) {
      const bool moved = direction == "DOWN" ? sub_menu_->move_down(first_push)
                         : direction == "UP" ? sub_menu_->move_up(first_push)
                                             : false;
      if (moved) game_context_.sound().play_sfx("Select 6");
    }
    return;
  }
  convoy_->handle_mouse();
  for (const std::string& direction : fluid_.get_directions()) {
    if (direction == "DOWN") {
      if (convoy_->move_down(first_push)) game_context_.sound().play_sfx("Select 6");
    } else if (direction == "UP") {
      if (convoy_->move_up(first_push)) game_context_.sound().play_sfx("Select 6");
    } else if (direction == "LEFT") {
      if (convoy_->move_left(first_push)) game_context_.sound().play_sfx("TradeRight");
    } else if (direction == "RIGHT") {
      if (convoy_->move_right(first_push)) game_context_.sound().play_sfx("TradeRight");
    }
  }
}

void PrepItemsState::select() {
  switch (mode_) {
    case Mode::Free:
      select_free();
      break;
    case Mode::OwnerItem:
    case Mode::ConvoyItem: {
      // Without a submenu the choice becomes an empty string, which matches none of the actions.
      const MenuValue chosen = sub_menu_ ? sub_menu_->get_current() : MenuValue();
      const std::string* text = std::get_if<std::string>(&chosen);
      const std::string choice = text ? *text : std::string();
      if (mode_ == Mode::OwnerItem) act_on_owner_item(choice);
      else act_on_convoy_item(choice);
      break;
    }
    case Mode::TradeConvoy:
    case Mode::TradeInventory:
      trade();
      break;
  }
}

void PrepItemsState::select_free() {
  const ItemPtr item = convoy_->get_current();
  // The null test has to come first, since an empty inventory slot gives no item to look at.
  const bool usable = item && !supply() && can_be_used_in_base(*unit_, *item);
  if (convoy_->get_context() == "inventory") {
    if (!item) {
      convoy_->move_to_convoy();
      return;
    }
    std::vector<std::string> rows;
    if (item_system::storeable(unit_.get(), item.get())) rows.emplace_back("Store");
    if (item_system::tradeable(unit_.get(), item.get())) rows.emplace_back("Trade");
    if (usable) rows.emplace_back("Use");
    if (convoy_funcs::can_restock(*item)) rows.emplace_back("Restock");
    if (rows.empty()) rows.emplace_back("Nothing");
    const int n = static_cast<int>(rows.size());
    const int i = convoy_->get_current_index();
    // Centres the submenu on the item's row but keeps its bottom at 156 or above. Three rows at
    // index 2 give 32 + 68 - 24 = 76. Four rows at index 4 would give 100 and are held at 156 - 64
    // = 92.
    open_sub_menu(Mode::OwnerItem, rows, 96, std::min(i * 16 + 68 - 8 * n, 156 - 16 * n));
    return;
  }
  if (!item) return;
  if (usable) {
    // The row on the visible page, not in the whole list: index 9 scrolled by 5 is row 4, and the
    // submenu opens at y = 100.
    const int row = convoy_->get_current_index() - convoy_->get_scrolled_index();
    open_sub_menu(Mode::ConvoyItem, {inventory_full(*unit_, *item) ? "Trade" : "Take", "Use"}, 80, row * 16 + 36);
    return;
  }
  mark_traded(unit_);
  if (inventory_full(*unit_, *item)) {
    // The mode is set before the call below, because hold_first_of_swap reads it to choose which
    // list to mark.
    mode_ = Mode::TradeInventory;
    convoy_->move_to_inventory();
    hold_first_of_swap();
    return;
  }
  take(item);
  refresh();
}

void PrepItemsState::act_on_owner_item(const std::string& choice) {
  const ItemPtr item = convoy_->get_inventory_current();
  to_free();
  if (!item) return;
  if (choice == "Store") {
    mark_traded(unit_);
    convoy_funcs::store_item(item, *unit_);
    refresh();
    // Follows the refresh, so the cursor is placed in lists that already reflect the stored item.
    convoy_->move_to_item_type(*item);
  } else if (choice == "Trade") {
    // Set before the refresh, which then marks the inventory item as the first half of the swap.
    mode_ = Mode::TradeConvoy;
    convoy_->move_to_convoy();
    refresh();
  } else if (choice == "Use") {
    use(item);
  } else if (choice == "Restock") {
    mark_traded(unit_);
    convoy_funcs::restock(*item);
    refresh();
  }
}

void PrepItemsState::act_on_convoy_item(const std::string& choice) {
  const ItemPtr item = convoy_->get_convoy_current();
  to_free();
  if (!item) return;
  if (choice == "Take") {
    mark_traded(unit_);
    take(item);
  } else if (choice == "Trade") {
    mode_ = Mode::TradeInventory;
    convoy_->move_to_inventory();
  } else if (choice == "Use") {
    use(item);
  }
  // Also serves the "Trade" choice, where it marks the convoy item now waiting for its
  // counterpart.
  refresh();
}

void PrepItemsState::trade() {
  const ItemPtr mine = convoy_->get_inventory_current();
  const ItemPtr theirs = convoy_->get_convoy_current();
  // A refused swap keeps the mode and the marked item, so the player can pick another counterpart
  // or go back.
  if (!check_trade(mine.get(), unit_.get(), theirs.get(), nullptr)) {
    game_context_.sound().play_sfx("Error");
    return;
  }
  mark_traded(unit_);
  convoy_funcs::trade_items(theirs, mine, *unit_);
  convoy_->unlock();
  to_free();
  refresh();
}

void PrepItemsState::back() {
  // An open info box takes BACK first, and the mode is left as it was.
  if (convoy_->info_flag()) {
    convoy_->toggle_info();
    game_context_.sound().play_sfx("Info Out");
    return;
  }
  switch (mode_) {
    case Mode::Free:
      game_context_.sound().play_sfx("Select 4");
      context().state().change("transition_pop");
      return;
    case Mode::OwnerItem:
    case Mode::ConvoyItem:
      to_free();
      return;
    case Mode::TradeConvoy:
      // Cancelling a swap returns the cursor to the side where its first item was picked.
      convoy_->move_to_inventory();
      break;
    case Mode::TradeInventory:
      convoy_->move_to_convoy();
      break;
  }
  convoy_->unlock();
  to_free();
  refresh();
}

void PrepItemsState::take(const ItemPtr& item) {
  const std::shared_ptr<UnitObject> holder =
      item->owner_nid ? game_context_.game_state().get_unit(*item->owner_nid) : nullptr;
  // An item may belong to another unit when their items are listed too, and it is then handed over
  // from that unit. One with no owner found, or already under this unit's name, goes through
  // take_item.
  if (holder && holder != unit_) convoy_funcs::give_item(item, *holder, *unit_);
  else convoy_funcs::take_item(item, *unit_);
}

void PrepItemsState::use(const ItemPtr& item) {
  // True means the targeting screen was opened, and begin finishes the use on return. When the
  // item was used at once, or there was nothing to use, the flag stays as it is.
  if (use_item_in_base(game_context_, unit_, item)) proceed_with_targets_item_ = true;
}

void PrepItemsState::open_sub_menu(Mode mode, const std::vector<std::string>& rows, int x, int y) {
  mode_ = mode;
  sub_menu_ = std::make_unique<menus::Choice>(game_context_.game_state(), unit_, text_values(rows),
                                              menus::MenuPlacement::at(x, y));
}

// Ends a submenu or a swap alike. It uses convoy_ unchecked, so callers need the menu to exist.
void PrepItemsState::to_free() {
  mode_ = Mode::Free;
  sub_menu_.reset();
  convoy_->inventory->set_fake_cursor(std::nullopt);
}

void PrepItemsState::refresh() {
  convoy_->update_options();
  // Runs after the options are updated, so the mark is set from the index the updated list holds.
  hold_first_of_swap();
}

void PrepItemsState::hold_first_of_swap() {
  if (mode_ == Mode::TradeConvoy) {
    // The fake cursor keeps the first item marked while the real cursor moves on the other side.
    convoy_->inventory->set_fake_cursor(convoy_->inventory->get_current_index());
  } else if (mode_ == Mode::TradeInventory) {
    if (menus::Choice* page = convoy_->get_menu()) page->set_fake_cursor(page->get_current_index());
  }
}

HookResult PrepItemsState::update() {
  if (convoy_) convoy_->update();
  if (sub_menu_) sub_menu_->update();
  return HookResult::None;
}

Surface PrepItemsState::draw(Surface surface) {
  if (bg_) bg_->draw(surface);
  if (!convoy_) return surface;
  convoy_->draw(surface);
  if (sub_menu_) sub_menu_->draw(surface);
  // Drawn last, so the info box lies over both the lists and the submenu.
  convoy_->draw_info(surface);
  return surface;
}

}  // namespace qv
