/*
 * Chooses the second unit of a trade on the table borrowed from the management screen. The first
 * unit comes from the memory's "current_unit" and keeps a fixed mark on its row while the cursor
 * moves; SELECT writes the pair as "unit1" and "unit2" and fades to "prep_trade". The table is
 * shared, so what `start` sets on it `finish` has to clear.
 */
#include "engine/screens/manage/prep_trade_select_state.h"

#include <utility>

#include "engine/component_system/skill_system.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/menus/table_menu.h"
#include "engine/menus/unit_summary.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/growth/hand_over.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

}  // namespace

PrepTradeSelectState::PrepTradeSelectState(std::string name, GameContext& context, MemoryObjects& objects)
    : ManageScreen(std::move(name), context, objects) {}

PrepTradeSelectState::~PrepTradeSelectState() = default;

HookResult PrepTradeSelectState::start() {
  borrow_table();
  unit_ = unit_from_memory(game_context_.game_state(), "current_unit");
  if (!menu_ || !unit_) {
    context().state().back();
    return HookResult::None;
  }
  // Taken before the cursor moves, while it still stands on the row it had in the action table's
  // screen.
  menu_->set_fake_cursor(menu_->get_current_index());
  // The action table opens this state by a plain change, so a fade-in is asked for only when a
  // transition led here.
  if (context().state().from_transition()) {
    context().state().change("transition_in");
    return HookResult::Repeat;
  }
  return HookResult::None;
}

HookResult PrepTradeSelectState::take_input(std::string_view event) {
  if (!menu_) return HookResult::None;
  if (move_table(*menu_)) game_context_.sound().play_sfx("Select 5");
  Value& memory = context().memory();
  const MenuValue current = menu_->get_current();
  const auto* held = std::get_if<std::shared_ptr<UnitObject>>(&current);
  const std::shared_ptr<UnitObject> partner = held ? *held : nullptr;
  if (event == "SELECT" && partner) {
    // Tested before anything is written, so a refusal leaves the memory as it was and another
    // partner can be chosen.
    if (skill_system::no_trade(*partner)) {
      game_context_.sound().play_sfx("Error");
      return HookResult::None;
    }
    game_context_.sound().play_sfx("Select 1");
    memory.set_item("unit1", unit_->memo_key());
    memory.set_item("unit2", partner->memo_key());
    memory.set_item("next_state", Value("prep_trade"));
    context().state().change("transition_to");
  } else if (event == "BACK") {
    game_context_.sound().play_sfx("Select 4");
    context().state().change("transition_pop");
  } else if (event == "INFO" && partner) {
    game_context_.sound().play_sfx("Select 1");
    open_info(*partner);
  }
  return HookResult::None;
}

HookResult PrepTradeSelectState::update() {
  if (menu_) menu_->update();
  return HookResult::None;
}

Surface PrepTradeSelectState::draw(Surface surface) {
  GameState& g = game_context_.game_state();
  if (bg_) bg_->draw(surface);
  if (unit_) menus::draw_unit_items(surface, {6, 72}, g, unit_, {.include_face = true, .shimmer = 2});
  const MenuValue current = menu_ ? menu_->get_current() : MenuValue();
  // With no table or no unit under the cursor the second box is left out.
  if (const auto* partner = std::get_if<std::shared_ptr<UnitObject>>(&current); partner && *partner)
    menus::draw_unit_items(surface, {126, 72}, g, *partner, {.include_face = true, .right = false, .shimmer = 2});
  if (menu_) menu_->draw(surface);
  return surface;
}

// Takes the mark off the shared table; otherwise it would still show when another screen draws it.
void PrepTradeSelectState::finish() {
  if (menu_) menu_->set_fake_cursor(std::nullopt);
}

}  // namespace qv
