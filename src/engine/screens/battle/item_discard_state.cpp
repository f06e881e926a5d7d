/*
 * Keeps a unit's inventory within its limits by removing locked items on its own and asking the
 * player about the rest. Start reads the unit and the new item from memory and settles on storage
 * or discard for the life of the screen. Begin runs again after each removal or banner, rechecks
 * the inventory and leaves once it fits. A choice in take_input removes nothing itself but is
 * handed to option_child, so progress is seen only at the next begin.
 */
#include "engine/screens/battle/item_discard_state.h"

#include <algorithm>
#include <utility>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/item_actions.h"
#include "engine/component_system/item_system.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/hud/pennant.h"
#include "engine/map/level_cursor.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/item_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/abilities.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/battle/command_screen.h"

namespace qv {
namespace {

constexpr int kVisibleRows_item_discard = 8;

// The result points into the memory value, so it is valid only while that entry is unchanged. It
// is null if the entry is missing, is not an object or has no key.
const Value* object_key(const Value& memory, std::string_view entry) {
  const Value* stored = memory.find(entry);
  if (!stored || !stored->is_object()) return nullptr;
  return stored->as_object().key.get();
}

// Rows follow the order of unit.items, which lets lock_flags and move_to use the same indices.
MenuValues inventory(const UnitObject& unit) {
  MenuValues values;
  for (const auto& item : unit.items) values.emplace_back(item);
  return values;
}

}  // namespace

ItemDiscardState::ItemDiscardState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

ItemDiscardState::~ItemDiscardState() = default;

HookResult ItemDiscardState::start() {
  GameState& g = game_context_.game_state();
  if (LevelCursor* cursor = level_cursor(game_context_)) cursor->hide();
  const Value& memory = context().memory();
  const Value* unit_key = object_key(memory, "item_discard_current_unit");
  const Value* item_key = object_key(memory, "item_discard_new_item");
  // Units are keyed by string and items by integer; a key of another type gives null, just as a
  // missing one does.
  unit_ = unit_key && unit_key->is_string() ? g.get_unit(unit_key->as_string()) : nullptr;
  new_item_ = item_key && item_key->is_int() ? g.get_item(item_key->as_int()) : nullptr;
  const Value* force = memory.find("item_discard_force_give");
  force_give_ = force && force->truthy();
  if (!unit_) {
    // Nothing to make room in: the screen closes at its first begin.
    pennant_ = std::make_unique<Pennant>(game_context_.services().sprites(), "Choose item to discard");
    return HookResult::None;
  }
  const bool convoy = g.game_vars.get("_convoy", Value(false)).truthy();
  // Storage needs the convoy and one way to reach it: the long-range constant, a unit that is off
  // the map, or a Supply target. The position is tested first, so Supply is asked only for a unit
  // on the map.
  const bool storage = convoy && (game_context_.services().database().constants.is_on("long_range_storage") || !unit_->position ||
                                  !ability_named("Supply").targets(*unit_).empty());
  mode_ = storage ? ItemDiscardMode::STORAGE : ItemDiscardMode::DISCARD;
  menu_ = std::make_shared<menus::Choice>(g, unit_, inventory(*unit_));
  menu_->set_limit(kVisibleRows_item_discard);
  pennant_ = std::make_unique<Pennant>(game_context_.services().sprites(),
                                       storage ? "Choose item to send to storage" : "Choose item to discard");

  return HookResult::None;
}

// The answer depends on the mode: an item that can be stored but not discarded is free in one and
// locked in the other.
bool ItemDiscardState::locked(ItemObject& item) const {
  return mode_ == ItemDiscardMode::STORAGE ? !item_system::storeable(unit_.get(), &item)
                                           : !item_system::discardable(unit_.get(), &item);
}

// A force-given new item is greyed here although locked may allow it to go. The automatic removal
// uses locked alone, so this flag by itself never makes the new item disappear.
std::vector<bool> ItemDiscardState::lock_flags() const {
  std::vector<bool> flags;
  for (const auto& item : unit_->items) flags.push_back(locked(*item) || (force_give_ && item == new_item_));
  return flags;
}

bool ItemDiscardState::remove_locked_overflow(GameState& g) {
  // Ordinary items and accessories have separate limits and are counted apart. With a limit of
  // five and six locked ordinary items the sixth goes; the next call counts five and moves on to
  // the accessories.
  for (const bool accessories : {false, true}) {
    std::vector<std::shared_ptr<ItemObject>> held;
    for (const auto& item : unit_->items)
      if (item_system::is_accessory(unit_.get(), item.get()) == accessories && locked(*item)) held.push_back(item);
    const int limit = accessories ? get_num_accessories(*unit_) : get_num_items(*unit_);
    if (static_cast<int>(held.size()) <= limit) continue;
    // The local pointer keeps the item alive through the action that takes it from the unit.
    const std::shared_ptr<ItemObject> last = held.back();
    const bool storage = mode_ == ItemDiscardMode::STORAGE;
    g.alerts.push_back(Value::make_record(storage ? "SentToConvoy" : "LostItem",
                                          Value::dict({{Value("item"), Value(std::int64_t(last->uid))},
                                                       {Value("unit"), Value(unit_->nid)}})));
    if (storage) action::apply(std::make_shared<StoreItem>(unit_, last));
    else action::apply(std::make_shared<RemoveItem>(unit_, last));
    // Returns after one removal because unit_->items has changed; the caller repeats the call
    // until nothing is over a limit.
    return true;
  }
  return false;
}

HookResult ItemDiscardState::begin() {
  GameState& g = game_context_.game_state();
  if (!unit_) {
    g.state().back();
    return HookResult::Repeat;
  }
  // Every locked item the limits cannot hold goes at once, each with its
  // banner, so the player is never asked to choose among items that may
  // not go.
  bool removed = false;
  while (remove_locked_overflow(g)) removed = true;
  const bool fits = !too_much_in_inventory(*unit_);
  // If the inventory now fits, this screen is popped before the alert is pushed, so the banners
  // lead back to the state below. If not, the alert lies on top of this screen, and begin runs
  // again afterwards to let the player choose.
  if (removed) {
    if (fits) g.state().back();
    g.state().change("alert");
    return HookResult::Repeat;
  }
  fluid.reset_on_change_state();
  // The rows are refreshed before the flags are set, since an item may have gone since the last
  // visit and the two must have equal length.
  menu_->update_options(inventory(*unit_));
  menu_->set_ignore(lock_flags());
  const std::vector<bool> flags = lock_flags();
  const auto first_free = std::find(flags.begin(), flags.end(), false);
  // The selection starts on the first item that may go; if all are locked it stays where it is.
  if (first_free != flags.end()) menu_->move_to(static_cast<int>(first_free - flags.begin()));
  if (fits) {
    g.state().back();
    return HookResult::Repeat;
  }
  return HookResult::None;
}

HookResult ItemDiscardState::take_input(std::string_view event) {
  scroll_menu(game_context_.sound(), fluid, *menu_);
  menu_->handle_mouse();
  if (event == "BACK") {
    // Leaving is refused while the inventory is too full; the way out is through begin.
    game_context_.sound().play_sfx("Error");
  } else if (event == "SELECT") {
    const MenuValue current = menu_->get_current();
    const auto* item = std::get_if<std::shared_ptr<ItemObject>>(&current);
    if (!item || !*item) return HookResult::None;
    // The choice must be of the same kind as the new item, because giving up an accessory makes no
    // room for an ordinary item. Without a new item only ordinary items are accepted.
    const bool new_accessory = new_item_ && item_system::is_accessory(unit_.get(), new_item_.get());
    if (new_accessory != item_system::is_accessory(unit_.get(), item->get())) {
      game_context_.sound().play_sfx("Error");
      return HookResult::None;
    }
    game_context_.sound().play_sfx("Select 1");
    Value& memory = context().memory();
    // The mode becomes the command name that option_child receives, along with the same entries
    // ItemChildState writes.
    memory.set_item(Value("option_owner"), Value(mode_ == ItemDiscardMode::STORAGE ? "Storage" : "Discard"));
    memory.set_item(Value("option_item"), (*item)->memo_key());
    memory.set_item(Value("option_unit"), unit_->memo_key());
    context().memory_objects().set<menus::Simple>("option_menu", menu_);
    context().state().change("option_child");
  } else if (event == "INFO") {
    menu_->toggle_info();
  }
  return HookResult::None;
}

HookResult ItemDiscardState::update() {
  // Without a unit no menu is made, so it is tested here and in draw.
  if (menu_) menu_->update();
  return HookResult::None;
}

Surface ItemDiscardState::draw(Surface surface) {
  // The map is drawn first so that the pennant and the menu lie over it.
  surface = MapState::draw(std::move(surface));
  GameState& g = game_context_.game_state();
  const std::optional<Point> at = g.cursor ? g.cursor->get_position() : std::nullopt;
  // The flag is true when the cursor is on the last row or below: with a height of 10, from y = 9.
  // Without a cursor position or a tilemap it is false.
  if (pennant_) pennant_->draw(surface, at && g.tilemap() && at->y >= g.tilemap()->height - 1);
  if (menu_) menu_->draw(surface);
  return surface;
}

}  // namespace qv
