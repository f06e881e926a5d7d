/*
 * Holds the behaviour shared by the screens around the unit table, plus two helpers that list the
 * units and build the backdrop. Backdrop and table are passed between screens as shared pointers
 * in the memory objects, so a borrowing screen moves the very same cursor. Leaving for the info
 * screen works through values written to the state memory before a fade.
 */
#include "engine/screens/manage/manage_screen.h"

#include <algorithm>
#include <utility>

#include "data/resources/panorama.h"
#include "data/resources/resources.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/menus/table_menu.h"
#include "engine/objects/unit_object.h"

namespace qv {

std::vector<std::shared_ptr<UnitObject>> manage_units(GameState& game) {
  std::vector<std::shared_ptr<UnitObject>> units = game.get_units_in_party();
  // The partition is stable, so party order survives inside each group. With B and D deployed, A,
  // B, C, D becomes B, D, A, C.
  std::stable_partition(units.begin(), units.end(), [](const auto& unit) { return unit->position.has_value(); });
  return units;
}

std::shared_ptr<PanoramaBackground> rune_background(const Resources& resources) {
  std::shared_ptr<Panorama> panorama = resources.panoramas.get_shared("rune_background");
  return panorama ? std::make_shared<PanoramaBackground>(std::move(panorama)) : nullptr;
}

ManageScreen::ManageScreen(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), game_context_(context), objects_(objects) {}

ManageScreen::~ManageScreen() = default;

HookResult ManageScreen::begin() {
  // Clears the held-direction state, since another screen may have been on top in between.
  fluid_.reset_on_change_state();
  return HookResult::None;
}

void ManageScreen::borrow_table() {
  fluid_ = FluidScroll();
  bg_ = objects_.get<PanoramaBackground>("prep_bg");
  menu_ = objects_.get<menus::Table>("manage_menu");
}

bool ManageScreen::move_table(menus::Table& table) {
  // Taken before the pointer is handled, so a pointer move counts too. Because only start and end
  // are compared, a LEFT and a RIGHT that cancel out in one frame report no movement.
  const int before = table.get_current_index();
  const bool first_push = fluid_.update();
  table.handle_mouse();
  for (const std::string& direction : fluid_.get_directions()) {
    if (direction == "DOWN") table.move_down(first_push);
    else if (direction == "UP") table.move_up(first_push);
    else if (direction == "LEFT") table.move_left(first_push);
    else if (direction == "RIGHT") table.move_right(first_push);
  }
  return table.get_current_index() != before;
}

void ManageScreen::open_info(const UnitObject& unit) {
  open_info(unit, game_context_.game_state().get_units_in_party());
}

void ManageScreen::open_info(const UnitObject& unit, const std::vector<std::shared_ptr<UnitObject>>& scroll) {
  Value& memory = context().memory();
  Value units = Value::list();
  // Units travel as memory keys, not pointers, in the order the info screen should scroll through
  // them.
  for (const auto& member : scroll) units.push_back(member->memo_key());
  memory.set_item("scroll_units", std::move(units));
  memory.set_item("current_unit", unit.memo_key());
  memory.set_item("next_state", Value("info_menu"));
  context().state().change("transition_to");
}

}  // namespace qv
