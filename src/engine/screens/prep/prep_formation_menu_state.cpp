/*
 * Shows a small menu of pairing actions over the map for one unit and the unit under the cursor.
 * The opener leaves the unit and the finished menu in memory; starting picks them up, input
 * scrolls or chooses, and each choice carries out its move and then drops as many states as it has
 * finished with.
 */
#include "engine/screens/prep/prep_formation_menu_state.h"

#include <utility>

#include "engine/actions/action_runner.h"
#include "engine/actions/rescue_pairup_actions.h"
#include "utilities/logging.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/map/level_view.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/battle/command_screen.h"
#include "engine/screens/growth/hand_over.h"
#include "engine/screens/prep/formation_moves.h"

namespace qv {

PrepFormationMenuState::PrepFormationMenuState(std::string name, GameContext& context)
    : MapState(std::move(name), context), context_(context) {}

HookResult PrepFormationMenuState::start() {
  unit_ = unit_from_memory(context_.game_state(), "formation_unit");
  menu_ = context_.memory_objects().get<menus::Choice>("child_menu");
  // Removed once taken, so that a later opening cannot pick up this old menu.
  context_.memory_objects().erase("child_menu");
  if (!unit_ || !menu_) {
    QV_WARNING("prep_formation_menu: opened without a unit or a menu to show");
    // The other methods still check for the missing menu or unit, since they may be called before
    // the state is gone.
    context_.state().back();
  }
  return HookResult::None;
}

HookResult PrepFormationMenuState::begin() {
  fluid.reset_on_change_state();
  return HookResult::None;
}

HookResult PrepFormationMenuState::take_input(std::string_view event) {
  if (!menu_ || !unit_) return HookResult::None;
  scroll_menu(context_.sound(), fluid, *menu_);
  if (event == "BACK") {
    context_.sound().play_sfx("Select 4");
    context_.state().back();
  } else if (event == "SELECT") {
    context_.sound().play_sfx("Select 1");
    const MenuValue current = menu_->get_current();
    if (const auto* entry = std::get_if<std::string>(&current)) choose(*entry);
  }
  return HookResult::None;
}

void PrepFormationMenuState::choose(const std::string& entry) {
  GameState& game = context_.game_state();
  StateMachine& state = context_.state();
  LevelCursor* cursor = level_cursor(context_);
  UnitObject* hovered_unit = cursor ? cursor->get_hover() : nullptr;
  // The cursor gives a plain pointer, but the moves need shared ownership, so the unit is looked
  // up again in the game.
  const std::shared_ptr<UnitObject> hovered = hovered_unit ? game.shared_unit(*hovered_unit) : nullptr;
  // The hovered unit becomes the leader and the remembered one its partner. With nothing hovered,
  // this entry and Swap do nothing and the menu stays open.
  if (entry == "Pair Up" && hovered) {
    pair_with(game, unit_, hovered);
    state.back();
    // The second step also closes the screen beneath this menu, because the move is complete.
    state.back();
  } else if (entry == "Swap" && hovered) {
    // A carried unit has no tile of its own, so its carrier trades places instead. If neither can
    // be found, nothing moves but both screens still close.
    const std::shared_ptr<UnitObject> mover = unit_->position ? unit_ : game.get_rescuer(*unit_);
    if (mover) exchange_tiles(mover, hovered);
    state.back();
    state.back();
  } else if (entry == "Separate") {
    // "formation_unit" still names the partner: the player now picks its
    // tile.
    state.back();
    // The menu is dropped before the change, so the selection screen takes its place rather than
    // lying on top of it.
    state.change("prep_formation_select");
  } else if (entry == "Switch") {
    if (const auto carrier = game.get_rescuer(*unit_))
      action::apply(std::make_shared<SwitchPaired>(carrier, unit_));
    // Only the menu closes here, which returns to the screen beneath it, even when no carrier was
    // found.
    state.back();
  }
}

HookResult PrepFormationMenuState::update() {
  if (menu_) menu_->update();
  return HookResult::None;
}

Surface PrepFormationMenuState::draw(Surface surface) {
  // The map is drawn first so that the menu lies on top.
  surface = MapState::draw(std::move(surface));
  if (menu_) menu_->draw(surface);
  return surface;
}

}  // namespace qv
