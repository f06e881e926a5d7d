/*
 * Runs the overview as a state: start() gathers the units and builds the UI, take_input() turns
 * held directions and key events into cursor moves, sorting or leaving, and draw() paints the
 * background and then the UI. start() must come first, since input and drawing use ui_ unchecked.
 * Whether a level was loaded is noted once in start() and decides later if choosing a unit may
 * move the map cursor.
 */
#include "engine/screens/info/unit_menu_state.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/core/state_machine.h"
#include "engine/game/controllers/overworld_controller.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/map/level_cursor.h"
#include "engine/map/level_view.h"
#include "engine/objects/party_object.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/info/unit_menu_ui.h"
#include "engine/sound/sound_thread.h"

namespace qv {

std::vector<std::shared_ptr<UnitObject>> overview_units(GameState& game) {
  if (game.level()) return game.get_player_units_and_travelers();
  // With the overworld showing but no party selected, control falls through to the listing of
  // every party below.
  if (game.is_displaying_overworld() && game.overworld_controller)
    if (const std::optional<NID> party = game.overworld_controller->selected_entity_nid())
      return game.get_units_in_party(*party);
  std::vector<std::shared_ptr<UnitObject>> units;
  std::vector<NID> parties;
  // The ids are copied first, so game.parties is not being iterated while units are fetched.
  for (const auto& [nid, party] : game.parties) parties.push_back(nid);
  for (const NID& party : parties) {
    const std::vector<std::shared_ptr<UnitObject>> members = game.get_units_in_party(party);
    units.insert(units.end(), members.begin(), members.end());
  }
  return units;
}

UnitMenuState::UnitMenuState(std::string name, GameContext& context)
    : State(std::move(name), context), context_(context) {}

UnitMenuState::~UnitMenuState() = default;

HookResult UnitMenuState::start() {
  fluid_ = FluidScroll();
  bg_ = create_background("settings_background");
  GameState& game = context_.game_state();
  in_level_ = game.level() != nullptr;
  ui_ = std::make_unique<UnitMenuUI>(context_.services(), overview_units(game));
  context().state().change("transition_in");
  return HookResult::Repeat;
}

HookResult UnitMenuState::begin() {
  fluid_.reset_on_change_state();
  return HookResult::None;
}

bool UnitMenuState::move_map_cursor_to(const UnitObject& unit) {
  LevelView* level = context_.level_view();
  LevelCursor* cursor = level ? level->cursor() : nullptr;
  if (!cursor) return false;
  // A unit without a position of its own may be carried, so its rescuer's position is tried next.
  // With neither, the cursor stays put; callers ignore the result and leave the screen anyway.
  std::optional<Point> at = unit.position;
  if (!at) at = context_.game_state().get_rescuers_position(unit);
  if (!at) return false;
  cursor->set_pos(*at);
  return true;
}

HookResult UnitMenuState::take_input(std::string_view event) {
  fluid_.update();
  const std::vector<std::string> due = fluid_.get_directions();
  // At most one move per call: the first due direction in this order wins, so DOWN beats RIGHT
  // when both are held.
  for (std::string_view direction : {"DOWN", "UP", "LEFT", "RIGHT"}) {
    if (std::find(due.begin(), due.end(), direction) == due.end()) continue;
    if (ui_->move_cursor(direction)) context_.services().sound().play_sfx("Select 6");
    break;
  }

  // Read after the move, so a key pressed in the same call acts on the cell the cursor has just
  // reached.
  const CursorHover hover = ui_->cursor_hover();
  if (event == "BACK") {
    context_.services().sound().play_sfx("Select 4");
    if (!context_.game_state().is_roam() && hover.unit && in_level_) move_map_cursor_to(*hover.unit);
    context().state().change("transition_pop");
  } else if (event == "SELECT") {
    context_.services().sound().play_sfx("Select 2");
    if (hover.unit) {
      // Outside a level there is no map to return to, so SELECT on a unit only plays its sound.
      if (in_level_) {
        move_map_cursor_to(*hover.unit);
        // The overview and the option menu beneath it go at once.
        context().state().back();
        context().state().back();
      }
    } else {
      ui_->sort_data(hover);
    }
  }
  return HookResult::None;
}

Surface UnitMenuState::draw(Surface surface) {
  if (bg_) bg_->draw(surface);
  return ui_->draw(std::move(surface));
}

}  // namespace qv
