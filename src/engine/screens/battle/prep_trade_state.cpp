/*
 * Builds a trade menu for the two units named in memory and draws it over the shared backdrop,
 * entering and leaving through transition states.
 */
#include "engine/screens/battle/prep_trade_state.h"

#include <utility>

#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/menus/trade_menu.h"

namespace qv {

HookResult PrepTradeState::start() {
  bg_ = context().memory_objects().get<PanoramaBackground>("prep_bg");
  // The menu is made before the transition is pushed, so it exists when the fade-in draws this
  // screen.
  make_menu(unit_from_memory("unit1"), unit_from_memory("unit2"));
  context().state().change("transition_in");
  return HookResult::Repeat;
}

HookResult PrepTradeState::update() {
  if (menu_) menu_->update();
  return HookResult::None;
}

void PrepTradeState::back() { context().state().change("transition_pop"); }

Surface PrepTradeState::draw(Surface surface) {
  if (bg_) bg_->draw(surface);
  if (menu_) menu_->draw(surface);
  return surface;
}

}  // namespace qv
