/*
 * Carries one unit picked up on the formation to the place the cursor chooses. start finds that
 * unit, take_input sends SELECT to select, which checks the tile, and drop_on decides from what
 * stands there whether to move, trade, withdraw or offer a menu. Changes to units are made as
 * actions, and a finished move ends in back, which pops the screen and clears its display. A
 * refused drop plays "Error" and leaves the screen open for another try.
 */
#include "engine/screens/prep/prep_formation_select_state.h"

#include <cmath>
#include <utility>

#include "engine/actions/action_runner.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/rescue_pairup_actions.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/level_view.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/battle/command_screen.h"
#include "engine/screens/battle/free_state.h"
#include "engine/screens/growth/hand_over.h"
#include "engine/screens/prep/deployment.h"
#include "engine/screens/prep/formation_moves.h"

namespace qv {

PrepFormationSelectState::PrepFormationSelectState(std::string name, GameContext& context)
    : MapState(std::move(name), context), context_(context) {}

HookResult PrepFormationSelectState::start() {
  GameState& game = context_.game_state();
  LevelCursor* cursor = level_cursor(context_);
  if (cursor) cursor->formation_show();
  last_update_ = context_.get_time();
  counter_ = 0;
  unit_ = unit_from_memory(game, "formation_unit");
  // When memory holds no unit, the one under the cursor is taken instead.
  if (!unit_ && cursor)
    if (UnitObject* hovered = cursor->get_hover()) unit_ = game.shared_unit(*hovered);
  if (!unit_) {
    // Nothing to move: a hand-over went missing.
    context_.state().back();
  }
  return HookResult::None;
}

// A position of its own wins; a carried unit has none, so its carrier's position is used. Empty
// while no unit is held, which draw and AUX both check.
std::optional<Point> PrepFormationSelectState::home_tile() const {
  if (!unit_) return std::nullopt;
  if (unit_->position) return unit_->position;
  return context_.game_state().get_rescuers_position(*unit_);
}

HookResult PrepFormationSelectState::take_input(std::string_view event) {
  // start has already asked for this screen to be popped when there is no unit, so input arriving
  // before that does nothing.
  if (!unit_) return HookResult::None;
  LevelCursor* cursor = level_cursor(context_);
  if (cursor) cursor->take_input();
  if (event == "SELECT") {
    select();
  } else if (event == "BACK") {
    context_.sound().play_sfx("Select 4");
    back();
  } else if (event == "AUX") {
    // AUX brings the cursor back to where the moved unit is now.
    if (const auto tile = home_tile(); tile && cursor) cursor->set_pos(*tile);
  } else if (event == "INFO") {
    handle_info(context_);
  }
  return HookResult::None;
}

// A missing cursor leaves the tile empty and returns early, so the cursor can be used without a
// check further down.
void PrepFormationSelectState::select() {
  GameState& game = context_.game_state();
  LevelCursor* cursor = level_cursor(context_);
  const std::optional<Point> tile = cursor ? cursor->get_position() : std::nullopt;
  if (!tile || !is_formation_tile(game, tile)) {
    context_.sound().play_sfx("Error");
    return;
  }
  context_.sound().play_sfx("FormationSelect");
  UnitObject* hovered = cursor->get_hover();
  drop_on(hovered ? game.shared_unit(*hovered) : nullptr, *tile);
}

void PrepFormationSelectState::drop_on(const std::shared_ptr<UnitObject>& hovered, Point tile) {
  GameState& game = context_.game_state();
  // An empty tile is a plain move. lift_off comes before the arrival because the unit may still
  // stand on another tile or be held by a carrier.
  if (!hovered) {
    lift_off(game, unit_);
    action::apply(std::make_shared<ArriveOnMap>(unit_, tile));
    back();
    return;
  }
  // The moved unit's own place: its tile, or the carrier that holds it.
  if (hovered->team != "player" || hovered == unit_ || hovered->traveler == unit_->nid) {
    context_.sound().play_sfx("Error");
    return;
  }
  // A unit that already carries someone is handled before the pair-up rules are asked, so dropping
  // on a pair trades partners and opens no menu.
  if (hovered->traveler) {
    swap_duo_unit(hovered);
  } else if (pairup_rules_on(context_.services().database())) {
    // The menu must be stored before the state change, so that it is in place when the next screen
    // opens.
    context_.memory_objects().set<menus::Choice>(
        "child_menu", std::make_shared<menus::Choice>(game, unit_, text_values({"Pair Up", "Swap"})));
    context_.state().change("prep_formation_menu");
  } else if (unit_->position) {
    // Both units stand on tiles here, so they trade places and nobody leaves the map.
    exchange_tiles(unit_, hovered);
    // A carried unit has no tile to give in exchange, so the next cases would have to send the
    // hovered unit off the map; one tagged "Required" may not go.
    back();
  } else if (hovered->has_tag("Required")) {
    context_.sound().play_sfx("Error");
  } else {
    // A partner takes a deployed unit's tile: that unit is withdrawn.
    lift_off(game, unit_);
    // The deployed unit leaves before the partner arrives, so the two never share the tile.
    action::apply(std::make_shared<LeaveMap>(hovered));
    action::apply(std::make_shared<ArriveOnMap>(unit_, tile));
    back();
  }
}

// Needs a hovered unit with a traveler, as it is read without a check; drop_on calls it only then.
// With the moved unit A on (3, 4) and H carrying P, P is split off, A pairs with H, and P arrives
// on (3, 4).
void PrepFormationSelectState::swap_duo_unit(const std::shared_ptr<UnitObject>& hovered) {
  GameState& game = context_.game_state();
  const std::shared_ptr<UnitObject> partner = game.get_unit(*hovered->traveler);
  if (!partner) return;
  // The tile is copied out first, because it is needed for the partner after the moved unit has
  // been paired.
  if (const std::optional<Point> tile = unit_->position) {
    action::apply(std::make_shared<Separate>(game, hovered, partner, std::nullopt, false));
    pair_with(game, unit_, hovered);
    action::apply(std::make_shared<ArriveOnMap>(partner, *tile));
  } else if (const auto carrier = game.get_rescuer(*unit_)) {
    // The two partners trade carriers.
    action::apply(std::make_shared<Separate>(game, hovered, partner, std::nullopt, false));
    // Both pairs are split before either new one is formed, so each carrier is empty when its new
    // partner joins. The splits name no tile, since both partners are placed again at once.
    action::apply(std::make_shared<Separate>(game, carrier, unit_, std::nullopt, false));
    action::apply(std::make_shared<PairUp>(unit_, hovered));
    action::apply(std::make_shared<PairUp>(partner, carrier));
  }
  back();
}

void PrepFormationSelectState::back() {
  context_.state().back();
  GameState& game = context_.game_state();
  if (game.ui_view) game.ui_view->remove_unit_display();
  if (HighlightController* highlight = level_highlight(context_)) highlight->remove_highlights();
}

HookResult PrepFormationSelectState::update() {
  // The bob steps on engine time, whatever the frame rate.
  const std::int64_t now = context_.get_time();
  // Whole steps only: after 130 ms this gives 2 steps.
  const std::int64_t steps = (now - last_update_) / marker_step_ms;
  if (steps > 0) {
    counter_ = static_cast<int>((counter_ + steps) % static_cast<std::int64_t>(marker_offset.size()));
    // Moving on by the steps taken, not to the present time, keeps the remainder: of 130 ms, 100
    // are used and 30 count towards the next step.
    last_update_ += steps * marker_step_ms;
  }
  return HookResult::None;
}

// Shown over a formation tile, and also over a player unit that carries a partner, wherever it
// stands. True implies that there is a cursor, which draw relies on.
bool PrepFormationSelectState::second_marker_shown() const {
  LevelCursor* cursor = level_cursor(context_);
  if (!cursor) return false;
  if (is_formation_tile(context_.game_state(), cursor->get_position())) return true;
  const UnitObject* hovered = cursor->get_hover();
  return hovered && hovered->team == "player" && hovered->traveler;
}

void PrepFormationSelectState::draw_marker(Surface& surf, Point tile, int offset) const {
  const Surface marker = context_.services().sprites().get("menu_hand_rotated");
  LevelView* level = context_.level_view();
  if (!marker || !level || !level->camera()) return;
  const double cam_x = level->camera()->get_x();
  const double cam_y = level->camera()->get_y();
  // Tiles are 16 pixels wide, and the fraction is cut only after scaling, so the hand follows a
  // camera between tiles. Tile 5 with the camera at 2 gives 48 + 2 = 50.
  const int x = static_cast<int>((tile.x - cam_x) * 16) + 2;
  // The extra 1 lifts the hand one tile above its target: tile 7 with the camera at 3 gives 48,
  // plus the bob.
  const int y = static_cast<int>((tile.y - cam_y - 1) * 16) + offset;
  engine::blit(surf, marker, {x, y});
}

Surface PrepFormationSelectState::draw(Surface surface) {
  surface = MapState::draw(std::move(surface));
  if (const auto tile = home_tile()) draw_marker(surface, *tile, 0);
  if (second_marker_shown())
    if (const auto tile = level_cursor(context_)->get_position()) draw_marker(surface, *tile, bob());
  return surface;
}

}  // namespace qv
