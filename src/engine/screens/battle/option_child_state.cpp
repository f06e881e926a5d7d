/*
 * Asks Yes or No for another menu and carries out the answer. begin reads from the shared memory
 * who is asking and places the menu beside the asker's; take_input handles No and BACK by popping
 * this state alone. Yes goes to confirm, which picks the deed by the owner's name and decides how
 * many states to pop. The asker has to write the memory and the object slot before pushing this
 * state, because both are read in begin.
 */
#include "engine/screens/battle/option_child_state.h"

#include <algorithm>
#include <utility>

#include "engine/actions/action_runner.h"
#include "engine/actions/item_actions.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/events.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/battle/battle_saves.h"
#include "engine/screens/battle/free_state.h"
#include "engine/sound/sound_thread.h"
#include "utilities/value.h"

namespace qv {
namespace {

// The key of the object a memory entry refers to, or nothing.
const Value* object_key(const Value& memory, std::string_view entry, std::string_view type) {
  // A missing entry, a plain value and an object of another type all give null. The result points
  // at the key held by the memory entry, so it is to be used before that entry changes.
  const Value* stored = memory.find(entry);
  if (!stored || !stored->is_object() || stored->as_object().type != type) return nullptr;
  return stored->as_object().key.get();
}

}  // namespace

OptionChildState::OptionChildState(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), game_context_(context), objects_(objects) {
  transparent = true;
}

OptionChildState::~OptionChildState() = default;

HookResult OptionChildState::begin() {
  GameState& g = game_context_.game_state();
  const Value* owner = context().memory().find("option_owner");
  std::shared_ptr<menus::Simple> parent;
  // Dropped first, so that a begin without a string owner does not answer for the previous asker.
  owner_.reset();
  if (owner && owner->is_string()) {
    owner_ = owner->as_string();
    parent = objects_.get<menus::Simple>("option_menu");
  }
  const menus::MenuPlacement placement = parent ? menus::MenuPlacement::beside(*parent) : menus::MenuPlacement{};
  menu_ = std::make_unique<menus::Choice>(g, nullptr, MenuValues{std::string("Yes"), std::string("No")}, placement);
  return HookResult::None;
}

HookResult OptionChildState::take_input(std::string_view event) {
  GameState& g = game_context_.game_state();
  // Runs before the event is read, so SELECT acts on the row that is current after the mouse was
  // handled.
  menu_->handle_mouse();
  if (event == "DOWN") {
    if (menu_->move_down()) game_context_.sound().play_sfx("Select 6");
  } else if (event == "UP") {
    if (menu_->move_up()) game_context_.sound().play_sfx("Select 6");
  } else if (event == "BACK") {
    game_context_.sound().play_sfx("Select 4");
    g.state().back();
  } else if (event == "SELECT") {
    // Yes is row 0; any other index is treated as No.
    if (menu_->get_current_index() != 0) {
      game_context_.sound().play_sfx("Select 4");
      g.state().back();
      return HookResult::None;
    }
    game_context_.sound().play_sfx("Select 1");
    return confirm(g);
  }
  return HookResult::None;
}

HookResult OptionChildState::confirm(GameState& g) {
  const std::string owner = owner_.value_or("");
  // Two pops, this state and the option menu below it, so both are gone before the phase ends.
  if (owner == "End") {
    g.state().back();
    g.state().back();
    end_player_phase(game_context_);
    return HookResult::Repeat;
  }
  if (owner == "Suspend") {
    // The pop and the option menu's go together, at once, before the save.
    g.state().back();
    suspend(game_context_);
  } else if (owner == "Save") {
    g.state().back();
    battle_save(game_context_);
  } else if (owner == "Quit Game") {
    engine::request_fast_quit();
  } else if (owner == "Discard" || owner == "Storage") {
    give_up_item(g);
  }
  return HookResult::None;
}

// Memory holds only keys, a string for the unit and an integer for the item, and both are looked
// up again in the game state. A key of the wrong kind or without a match gives null, and then no
// action is applied.
void OptionChildState::give_up_item(GameState& g) {
  const Value& memory = context().memory();
  const Value* unit_key = object_key(memory, "option_unit", "UnitObject");
  const Value* item_key = object_key(memory, "option_item", "ItemObject");
  const auto unit = unit_key && unit_key->is_string() ? g.get_unit(unit_key->as_string()) : nullptr;
  const auto item = item_key && item_key->is_int() ? g.get_item(item_key->as_int()) : nullptr;
  // The item must still be among the unit's items; otherwise nothing is removed or stored, though
  // the pops below still happen.
  if (unit && item && std::find(unit->items.begin(), unit->items.end(), item) != unit->items.end()) {
    if (owner_ == "Discard") action::apply(std::make_shared<RemoveItem>(unit, item));
    else action::apply(std::make_shared<StoreItem>(unit, item));
  }
  // This pop closes the confirmation, the second one the asking list. A unit two items over its
  // limit gives up one and returns to the list; after the next one both states close. A unit that
  // was not found also closes both.
  g.state().back();
  // Still too many: back to the list to give up another.
  if (!unit || !too_much_in_inventory(*unit)) g.state().back();
}

HookResult OptionChildState::update() {
  menu_->update();
  return HookResult::None;
}

Surface OptionChildState::draw(Surface surface) {
  menu_->draw(surface);
  return surface;
}

}  // namespace qv
