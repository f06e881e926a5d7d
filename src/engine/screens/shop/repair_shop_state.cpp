/*
 * Lets one unit pay to have its items repaired. start() takes the unit from the game's memory and
 * lists its items, grey_items() marks the rows that cannot be chosen, and repair() checks the
 * selected row, takes the money and applies the repair. The rows are greyed again after each
 * repair, since the item's condition has changed. Messages, portrait and money handling are shared
 * with ShopState.
 */
#include "engine/screens/shop/repair_shop_state.h"

#include <utility>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/item_actions.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/menus/inventory_menus.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/growth/hand_over.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

constexpr int kRowsShown = 5;

// The lines the repair shop speaks, filled with "repair" when the catalog
// has that key.
constexpr std::array<std::pair<ShopLine, std::string_view>, 4> kRepairLines = {{
    {ShopLine::opener, "_opener"},
    {ShopLine::buy, "_buy"},
    {ShopLine::no_money, "_no_money"},
    {ShopLine::again, "_again"},
}};

// The enum value is the index, so ShopLine and the order of the stored keys must stay in step.
const std::string& line(const ShopSpeech& keys, ShopLine which) { return keys[static_cast<std::size_t>(which)]; }

}  // namespace

RepairShopState::RepairShopState(std::string name, GameContext& context, MemoryObjects& objects)
    : ShopState(std::move(name), context, objects) {}

RepairShopState::~RepairShopState() = default;

HookResult RepairShopState::start() {
  GameState& g = game_state();
  unit_ = unit_from_memory(g, "current_unit");
  // Projects without a repair portrait get the armory one.
  portrait_ = game_context_.services().sprites().get(game_context_.services().sprites().contains("repair_portrait") ? "repair_portrait" : "armory_portrait");
  for (const auto& [which, suffix] : kRepairLines)
    keys_[static_cast<std::size_t>(which)] = flavored_key("repair", suffix, game_context_.services().database().translations);
  // Without a unit the list is simply empty.
  const ItemList items = unit_ ? unit_->items : ItemList();
  menu_ = std::make_shared<menus::RepairShop>(g, unit_, object_values(items), menus::MenuPlacement::at(44, 68));
  menu_->set_limit(kRowsShown);
  menu_->set_hard_limit(true);
  menu_->gem = menus::Gem::SMALL;
  menu_->shimmer = 0;
  menu_->update_options();
  say(line(keys_, ShopLine::opener));
  make_common();
  grey_items();
  context().state().change("transition_in");
  return HookResult::Repeat;
}

// Builds one flag per option, in row order; an option with no item behind it is greyed as well.
void RepairShopState::grey_items() {
  std::vector<bool> greyed;
  for (int i = 0; i < menu_->num_options(); ++i) {
    const MenuValue value = menu_->option(i).get();
    const auto* item = std::get_if<std::shared_ptr<ItemObject>>(&value);
    greyed.push_back(!item || !*item || !can_repair(unit_.get(), **item));
  }
  // The index is put back after set_ignore(), so the cursor stays on its row even when that row
  // has just turned grey.
  const int current = menu_->get_current_index();
  menu_->set_ignore(greyed);
  menu_->current_index = current;
}

HookResult RepairShopState::take_input(std::string_view event) {
  move_menu(*menu_);
  if (event == "SELECT") {
    repair();
  } else if (event == "BACK") {
    // With help open, BACK closes it and stays in the shop; another BACK is needed to leave.
    if (menu_->info_flag) {
      toggle_help(*menu_);
      return HookResult::None;
    }
    game_context_.services().sound().play_sfx("Select 4");
    say(line(keys_, ShopLine::again));
    context().state().change("transition_pop");
  } else if (event == "INFO") {
    toggle_help(*menu_);
  }
  return HookResult::None;
}

void RepairShopState::repair() {
  const int index = menu_->get_current_index();
  const MenuValue value = menu_->get_current();
  const auto* held = std::get_if<std::shared_ptr<ItemObject>>(&value);
  // The cursor can rest on a greyed row, so the flag is checked here too.
  if (!held || !*held || menu_->option(index).ignore) {
    game_context_.services().sound().play_sfx("Select 4");
    return;
  }
  std::shared_ptr<ItemObject> item = *held;
  const int price = repair_price(unit_.get(), *item);
  // A price of zero is refused, not treated as a free repair.
  if (price == 0) {
    game_context_.services().sound().play_sfx("Select 4");
    return;
  }
  // Spending the last coin is allowed: 100 money against a price of 100 leaves 0 and passes, while
  // a price of 120 gives -20 and is refused. Nothing has been changed up to this point.
  if (game_state().get_money() - price < 0) {
    game_context_.services().sound().play_sfx("Select 4");
    say(line(keys_, ShopLine::no_money));
    return;
  }
  trade_money(price);
  action::apply(std::make_shared<RepairItem>(item));
  say(line(keys_, ShopLine::buy));
  grey_items();
}

HookResult RepairShopState::update() {
  // There may be no message to advance.
  if (current_msg_) current_msg_->update();
  menu_->update();
  return HookResult::None;
}

Surface RepairShopState::draw(Surface surface) {
  // The shared shop picture goes down first so that the item list lies on top of it.
  _draw(surface);
  menu_->draw(surface);
  return surface;
}

}  // namespace qv
