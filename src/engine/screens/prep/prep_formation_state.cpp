/*
 * Lets the player roam the map before battle and decides what SELECT means from what lies under
 * the cursor. start and finish put up and take down the formation highlight, while update and draw
 * keep the hover display and the fading menu background going. Units are passed to the next screen
 * through the "formation_unit" memory entry and menus through "child_menu", both written before
 * the state changes.
 */
#include "engine/screens/prep/prep_formation_state.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/region_actions.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_background.h"
#include "engine/map/level_view.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/screens/battle/command_screen.h"
#include "engine/screens/battle/free_state.h"
#include "engine/screens/prep/deployment.h"

namespace qv {
namespace {

// A team missing from the database's enemy list counts as no enemy.
bool is_player_enemy(const Database& database, const NID& team) {
  const std::vector<std::string> enemies = database.teams.enemies();
  return std::find(enemies.begin(), enemies.end(), team) != enemies.end();
}

}  // namespace

PrepFormationState::PrepFormationState(std::string name, GameContext& context)
    : MapState(std::move(name), context), context_(context) {}

HookResult PrepFormationState::start() {
  // The set holds each tile once; the highlight takes them as a vector.
  const std::set<Point> spots = context_.game_state().get_all_formation_spots();
  if (HighlightController* highlight = level_highlight(context_))
    highlight->show_formation(std::vector<Point>(spots.begin(), spots.end()));
  return HookResult::None;
}

HookResult PrepFormationState::begin() {
  if (LevelCursor* cursor = level_cursor(context_)) cursor->show();
  if (LevelView* level = context_.level_view())
    if (BoundaryInterface* boundary = level->boundary()) boundary->show();
  return HookResult::None;
}

HookResult PrepFormationState::take_input(std::string_view event) {
  GameState& game = context_.game_state();
  // The cursor sees each event first, so the tests below use the position it has after this input.
  if (LevelCursor* cursor = level_cursor(context_)) cursor->take_input();
  if (event == "INFO") {
    handle_info(context_);
  } else if (event == "SELECT") {
    select();
  } else if (event == "BACK") {
    context_.sound().play_sfx("Select 1");
    // This is the same background object the preparation menu stored when "Formation" was chosen,
    // so fading it in here restores the menu's own picture.
    if (const auto outline = context_.memory_objects().get<SpriteBackground>("_prep_outline")) outline->fade_in();
    context_.state().back();
  } else if (event == "START") {
    context_.sound().play_sfx("Select 5");
    // With the initiative rule on, START never opens the minimap, even when there is no tracker to
    // toggle.
    if (context_.services().database().constants.is_on("initiative")) {
      if (game.initiative) game.initiative->toggle_draw();
    } else {
      context_.state().change("minimap");
    }
  }
  return HookResult::None;
}

void PrepFormationState::select() {
  GameState& game = context_.game_state();
  LevelCursor* cursor = level_cursor(context_);
  if (!cursor) return;
  UnitObject* hovered = cursor->get_hover();
  // Regions are looked at only when no unit is hovered, so a unit standing on a preview region
  // hides it from SELECT.
  if (!hovered) {
    const auto region = cursor->get_previewable_region();
    if (!region) return;
    context_.sound().play_sfx("Select 1");
    const bool started = game.events && game.events->trigger(EventTrigger{
                                            .nid = "preview", .position = cursor->get_position(), .region = region});
    // A region that works only once is removed only if its event really started; a trigger that
    // found nothing to run does not use it up.
    if (started && region->only_once) action::apply(std::make_shared<RemoveRegion>(region));
    return;
  }
  const std::shared_ptr<UnitObject> unit = game.shared_unit(*hovered);
  const bool on_formation = is_formation_tile(game, cursor->get_position());
  // Stays null both for a unit carrying nobody and for a traveler that cannot be found; either way
  // the unit is picked up as a single one.
  const std::shared_ptr<UnitObject> partner = unit->traveler ? game.get_unit(*unit->traveler) : nullptr;
  Value& memory = context_.memory();
  if (on_formation && !partner) {
    context_.sound().play_sfx("Select 3");
    // Stored as a key, which the select screen turns back into the unit in its start.
    memory.set_item(Value("formation_unit"), unit->memo_key());
    context_.state().change("prep_formation_select");
  } else if (on_formation) {
    context_.sound().play_sfx("Select 1");
    // For a pair it is the partner that gets handed over, while the menu is built over the
    // carrier. "Separate" and "Switch" are therefore about moving the carried unit.
    memory.set_item(Value("formation_unit"), partner->memo_key());
    context_.memory_objects().set<menus::Choice>(
        "child_menu", std::make_shared<menus::Choice>(game, unit, text_values({"Separate", "Switch"})));
    context_.state().change("prep_formation_menu");
  } else {
    context_.sound().play_sfx("Select 2");
    // Off the formation nothing can be picked up. An enemy of the player has its range toggled on
    // the boundary display; any other unit, the player's own included, only gets "Error".
    if (is_player_enemy(context_.services().database(), unit->team)) {
      context_.sound().play_sfx("Select 3");
      if (LevelView* level = context_.level_view())
        if (BoundaryInterface* boundary = level->boundary()) boundary->toggle_unit(*unit);
    } else {
      context_.sound().play_sfx("Error");
    }
  }
}

HookResult PrepFormationState::update() {
  if (HighlightController* highlight = level_highlight(context_)) highlight->handle_hover();
  return HookResult::None;
}

Surface PrepFormationState::draw(Surface surface) {
  surface = MapState::draw(std::move(surface));
  // The menu's background is drawn here over the map, so that its fade can be seen after the menu
  // screen has given way.
  if (const auto outline = context_.memory_objects().get<SpriteBackground>("_prep_outline")) outline->draw(surface);
  return surface;
}

// Takes down the formation highlight from start and the cursor from begin, along with the unit box
// and hover highlights, so none of them stays on the screen that follows.
void PrepFormationState::finish() {
  GameState& game = context_.game_state();
  if (game.ui_view) game.ui_view->remove_unit_display();
  if (LevelCursor* cursor = level_cursor(context_)) cursor->hide();
  if (HighlightController* highlight = level_highlight(context_)) {
    highlight->hide_formation();
    highlight->remove_highlights();
  }
}

}  // namespace qv
