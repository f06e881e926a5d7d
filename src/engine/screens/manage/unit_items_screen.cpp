/*
 * Shows one unit's items as a column of rows and lets the player act on those a derived screen
 * accepts. start takes the unit from game memory and builds the column; take_input moves the
 * cursor and passes a chosen item to act_on. can_act_on decides both which rows are closed and
 * whether SELECT goes through, so the two agree. Derived screens call refresh_rows after the
 * unit's items may have changed.
 */
#include "engine/screens/manage/unit_items_screen.h"

#include <algorithm>
#include <utility>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/menus/inventory_menus.h"
#include "engine/menus/table_menu.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/growth/hand_over.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

constexpr engine::Point kInventoryAt{6, 72};

// Gives null when the row holds something other than an item, which callers treat as a row that
// cannot be chosen.
std::shared_ptr<ItemObject> item_of(const MenuValue& value) {
  const auto* item = std::get_if<std::shared_ptr<ItemObject>>(&value);
  return item ? *item : nullptr;
}

}  // namespace

UnitItemsScreen::UnitItemsScreen(std::string name, GameContext& context, MemoryObjects& objects)
    : ManageScreen(std::move(name), context, objects) {}

UnitItemsScreen::~UnitItemsScreen() = default;

HookResult UnitItemsScreen::start() {
  GameState& g = game_context_.game_state();
  borrow_table();
  unit_ = unit_from_memory(g, "current_unit");
  // Without a unit the screen asks to close and builds no inventory, which is why the later
  // methods test inventory_ first.
  if (!unit_) {
    context().state().back();
    return HookResult::None;
  }
  inventory_ = std::make_unique<menus::Inventory>(g, unit_, menus::MenuPlacement::at(kInventoryAt.x, kInventoryAt.y));
  // Must follow the construction above: get_ignore reads the rows from inventory_ and returns an
  // empty list while it is null.
  inventory_->set_ignore(get_ignore());
  return HookResult::None;
}

std::vector<bool> UnitItemsScreen::get_ignore() const {
  std::vector<bool> ignore;
  if (!inventory_) return ignore;
  ignore.reserve(static_cast<std::size_t>(inventory_->num_options()));
  for (int i = 0; i < inventory_->num_options(); ++i) {
    const std::shared_ptr<ItemObject> item = item_of(inventory_->option(i).get());
    // A usable item followed by an empty slot gives {false, true}.
    ignore.push_back(!item || !unit_ || !can_act_on(*unit_, *item));
  }
  return ignore;
}

bool UnitItemsScreen::refresh_rows() {
  if (!inventory_ || !unit_) return false;
  // The rows are replaced before the flags are computed, since get_ignore walks the current rows;
  // the other order would match flags to old items.
  inventory_->update_options(object_values(unit_->items));
  const std::vector<bool> ignore = get_ignore();
  inventory_->set_ignore(ignore);
  // One false flag means an open row. A column without rows has no flags and so also reports
  // false.
  return std::ranges::find(ignore, false) != ignore.end();
}

HookResult UnitItemsScreen::take_input(std::string_view event) {
  if (!inventory_) return HookResult::None;
  const bool first_push = fluid_.update();
  inventory_->handle_mouse();
  for (const std::string& direction : fluid_.get_directions()) {
    if (direction == "DOWN") {
      game_context_.sound().play_sfx("Select 5");
      inventory_->move_down(first_push);
    } else if (direction == "UP") {
      game_context_.sound().play_sfx("Select 5");
      inventory_->move_up(first_push);
    }
  }
  if (event == "SELECT") {
    const std::shared_ptr<ItemObject> item = item_of(inventory_->get_current());
    // Asked again because the cursor can rest on a closed row when none is open. unit_ needs no
    // test: the inventory is built only once a unit was found.
    if (!item || !can_act_on(*unit_, *item)) return HookResult::None;
    game_context_.sound().play_sfx("Select 1");
    act_on(item);
  } else if (event == "BACK") {
    game_context_.sound().play_sfx("Select 4");
    context().state().back();
  } else if (event == "INFO") {
    inventory_->toggle_info();
    game_context_.sound().play_sfx(inventory_->info_flag ? "Info In" : "Info Out");
  }
  return HookResult::None;
}

HookResult UnitItemsScreen::update() {
  if (inventory_) inventory_->update();
  return HookResult::None;
}

Surface UnitItemsScreen::draw(Surface surface) {
  if (bg_) bg_->draw(surface);
  if (menu_) menu_->draw(surface);
  if (inventory_) inventory_->draw(surface);
  return surface;
}

}  // namespace qv
