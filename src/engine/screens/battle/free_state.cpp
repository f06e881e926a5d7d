/*
 * Runs the resting cursor of the player's phase, turning each input event into a pushed state, a
 * boundary toggle or a cursor jump. Control enters at begin, which either hands over to roaming,
 * ends the phase, or readies the cursor and enemy ranges for input. From then on take_input moves
 * the cursor first and routes the event to a helper that looks up the unit under it. The helpers
 * share the game's unit list, the cursor and a few memory entries that tell the next state what to
 * work on.
 */
#include "engine/screens/battle/free_state.h"

#include <algorithm>
#include <utility>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/markers.h"
#include "engine/actions/region_actions.h"
#include "engine/board/game_board.h"
#include "engine/component_system/resolve_policy.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/input_manager.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/ui_view.h"
#include "engine/game/game_state.h"
#include "engine/map/level_view.h"
#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/screens/battle/command_screen.h"
#include "engine/screens/battle/phase_music.h"
#include "engine/sound/sound_thread.h"

namespace qv {
namespace {

bool initiative_on(const Database& database) { return database.constants.is_on("initiative"); }

// Answers null while there is no level view, so callers test the pointer before use.
BoundaryInterface* level_boundary(GameContext& context) {
  LevelView* level = context.level_view();
  return level ? level->boundary() : nullptr;
}

// Both parts are needed: with the switch on but no roaming unit named, the ordinary cursor stays
// in charge.
bool roaming(const GameState& g) { return g.roam_info.roam && g.roam_info.roam_unit_nid.has_value(); }

// The unit on the board at the cursor, when its tile is in the player's
// vision and it is not a "Tile" unit.
std::shared_ptr<UnitObject> visible_unit_at_cursor(GameState& g, const LevelCursor& cursor) {
  if (!g.board) return nullptr;
  const std::optional<Point> pos = cursor.get_position();
  UnitObject* unit = pos ? g.board->get_unit(*pos) : nullptr;
  if (!unit || unit->has_tag("Tile") || !unit->position || !g.board->in_vision(*unit->position)) return nullptr;
  return g.shared_unit(*unit);
}

// Under initiative the skill check is not enough, because the unit must also be the tracker's
// current one. Without a tracker the current unit is null and no unit can be selected.
bool selectable(GameState& g, UnitObject& unit) {
  if (!truthy(skill_system::can_select(unit))) return false;
  if (!initiative_on(g.services().database())) return true;
  const auto acting = g.initiative ? g.initiative->get_current_unit() : nullptr;
  return acting.get() == &unit;
}

bool is_player_enemy(const Database& database, const NID& team) {
  const std::vector<std::string> enemies = database.teams.enemies();
  return std::find(enemies.begin(), enemies.end(), team) != enemies.end();
}

}  // namespace

// The states are stacked in reverse order of running: ai is pushed last and so runs first, then
// status_endstep, then turn_change. Reordering these calls would reorder the end of the phase.
void end_player_phase(GameContext& context) {
  GameState& g = context.game_state();
  g.state().change("turn_change");
  g.state().change("status_endstep");
  g.state().change("ai");
  if (g.ui_view) g.ui_view->remove_unit_display();
}

// Initiative is not consulted here, so with it on the list can hold units that selectable refuses.
std::vector<std::shared_ptr<UnitObject>> available_units(GameState& g) {
  std::vector<std::shared_ptr<UnitObject>> out;
  for (const auto& unit : g.get_all_units())
    if (unit->team == "player" && unit->position && !unit->finished() && truthy(skill_system::can_select(*unit)) &&
        !unit->has_tag("Tile"))
      out.push_back(unit);
  return out;
}

void handle_info(GameContext& context) {
  GameState& g = context.game_state();
  LevelCursor* cursor = level_cursor(context);
  if (!cursor) return;
  if (const auto unit = visible_unit_at_cursor(g, *cursor)) {
    context.sound().play_sfx("Select 1");
    // The target state and the unit are stored before the change, since the screens opened next
    // get no arguments. The unit goes in as its memo key.
    context.memory().set_item(Value("next_state"), Value("info_menu"));
    context.memory().set_item(Value("current_unit"), unit->memo_key());
    g.state().change("transition_to");
    return;
  }
  if (const auto region = cursor->get_previewable_region()) {
    context.sound().play_sfx("Select 1");
    const bool started =
        g.events && g.events->trigger(EventTrigger{.nid = "preview", .position = cursor->get_position(), .region = region});
    // A one-time region is removed only when its event really started; otherwise it stays and can
    // be previewed again.
    if (started && region->only_once) action::apply(std::make_shared<RemoveRegion>(region));
    return;
  }
  context.sound().play_sfx("Select 3");
  if (BoundaryInterface* boundary = level_boundary(context)) boundary->toggle_all_enemy_attacks();
}

FreeState::FreeState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

HookResult FreeState::begin() {
  GameState& g = game_context_.game_state();
  // Roaming is tested before anything else, so the cursor, the music and the action log are left
  // untouched when free_roam takes over.
  if (roaming(g)) {
    g.state().change("free_roam");
    return HookResult::Repeat;
  }
  if (LevelCursor* cursor = level_cursor(game_context_)) {
    cursor->fluid.reset_on_change_state();
    cursor->show();
  }
  if (BoundaryInterface* boundary = level_boundary(game_context_)) {
    boundary->show();
    // Units with a dynamic range get their boundary recalculated on every return to this state,
    // because their reach may have changed since the last one.
    for (const auto& unit : g.get_all_units())
      if (truthy(skill_system::has_dynamic_range(*unit))) boundary->recalculate_unit(*unit);
  }
  fade_in_phase_music(game_context_);
  // The group is closed before the phase can end below, which keeps whatever the following states
  // log out of the finished unit's group.
  action::apply(std::make_shared<MarkActionGroupEnd>("free"));
  if (should_end_phase(g)) {
    end_player_phase(game_context_);
    return HookResult::Repeat;
  }
  return HookResult::None;
}

// There are two independent grounds for ending. Under initiative a finished acting unit ends the
// phase even if the auto-end setting is off. Otherwise the setting must be on and no player unit
// may be both unfinished and selectable.
bool FreeState::should_end_phase(GameState& g) const {
  if (initiative_on(game_context_.services().database())) {
    const auto acting = g.initiative ? g.initiative->get_current_unit() : nullptr;
    if (acting && acting->finished()) return true;
  }
  if (!game_context_.services().settings().is_on(setting::autoend_turn)) return false;
  const std::vector<std::shared_ptr<UnitObject>> units = g.get_all_units();
  // none_of is true for an empty range, so without this test a map with no units would end the
  // phase at once.
  if (units.empty()) return false;
  return std::none_of(units.begin(), units.end(), [](const auto& unit) {
    return unit->team == "player" && !unit->finished() && truthy(skill_system::can_select(*unit));
  });
}

HookResult FreeState::take_input(std::string_view event) {
  GameState& g = game_context_.game_state();
  // The cursor handles its input before the event is looked at, so a SELECT or INFO in the same
  // call applies to the tile it has just reached.
  if (LevelCursor* cursor = level_cursor(game_context_)) {
    cursor->set_speed_state(game_context_.services().input().is_pressed("BACK"));
    cursor->take_input();
  }
  if (event == "INFO") {
    handle_info(game_context_);
  } else if (event == "AUX") {
    select_next_available_unit(g);
  } else if (event == "SELECT") {
    select(g);
  } else if (event == "START") {
    if (initiative_on(game_context_.services().database())) {
      game_context_.sound().play_sfx("Select 5");
      if (g.initiative) g.initiative->toggle_draw();
    } else if (game_context_.services().database().constants.is_on("minimap")) {
      // A missing variable counts as true, and only a stored boolean false blocks the minimap. A
      // stored 0, for example, still opens it.
      const Value minimap = g.game_vars.get("_minimap", Value(true));
      if (!(minimap.is_bool() && !minimap.as_bool())) g.state().change("minimap");
    }
  }
  return HookResult::None;
}

// The order of the cases matters: an empty or unseen tile and a finished unit of either side open
// the option menu, so an enemy's range is toggled only while that enemy is unfinished.
void FreeState::select(GameState& g) {
  LevelCursor* cursor = level_cursor(game_context_);
  if (!cursor) return;
  const auto unit = visible_unit_at_cursor(g, *cursor);
  if (!unit || unit->finished()) {
    game_context_.sound().play_sfx("Select 2");
    g.state().change("option_menu");
    return;
  }
  if (selectable(g, *unit)) {
    // The cursor carries the chosen unit to the states that follow; ItemChildState, for one, reads
    // it back through cur_unit.
    cursor->set_cur_unit(unit);
    game_context_.sound().play_sfx("Select 3");
    g.state().change("move");
    cursor->set_path({});
    cursor->show_arrows();
    if (g.events) g.events->trigger(EventTrigger{.nid = "unit_select", .unit1 = unit, .position = unit->position});
  } else if (is_player_enemy(game_context_.services().database(), unit->team)) {
    game_context_.sound().play_sfx("Select 2");
    if (BoundaryInterface* boundary = level_boundary(game_context_)) boundary->toggle_unit(*unit);
  } else {
    game_context_.sound().play_sfx("Error");
  }
}

// Steps to the unit after the starting one, wrapping at the end: with three units and the cursor
// on index 2, (2 + 1) % 3 gives index 0. The start is the hovered unit, else the remembered one,
// else index 0, in which case the first jump goes to index 1 if there are several units.
void FreeState::select_next_available_unit(GameState& g) {
  LevelCursor* cursor = level_cursor(game_context_);
  const std::vector<std::shared_ptr<UnitObject>> units = available_units(g);
  if (!cursor || units.empty()) return;
  const auto index_of = [&](const UnitObject* unit) {
    const auto found = std::find_if(units.begin(), units.end(), [&](const auto& u) { return u.get() == unit; });
    return found == units.end() ? std::optional<std::size_t>() : std::optional(std::size_t(found - units.begin()));
  };
  const Value* stored = context().memory().find("aux_unit");
  std::shared_ptr<UnitObject> aux;
  // The entry is used only if it is an object with a string key; a unit that has since dropped out
  // of the list gets no index and is passed over.
  if (stored && stored->is_object() && stored->as_object().key && stored->as_object().key->is_string())
    aux = g.get_unit(stored->as_object().key->as_string());
  std::optional<std::size_t> start = index_of(cursor->get_hover());
  if (!start) start = index_of(aux.get());
  if (!start) start = 0;
  const std::shared_ptr<UnitObject>& target = units[(*start + 1) % units.size()];
  // The unit stepped from is remembered, not the one reached. From A the cursor jumps to B and A
  // is stored; if the player then moves to an empty tile, the next press goes to B again.
  context().memory().set_item(Value("aux_unit"), Value::make_object("UnitObject", Value(units[*start]->nid)));
  game_context_.sound().play_sfx("Select 4");
  if (target->position) cursor->set_pos(*target->position);
}

HookResult FreeState::update() {
  if (LevelView* level = game_context_.level_view())
    if (HighlightController* highlight = level->highlight()) highlight->handle_hover();
  return HookResult::None;
}

// Speed and highlights belong to the cursor and the level view, which outlive this state's turn on
// top, so they are reset here rather than carried into the next state.
void FreeState::end() {
  if (LevelCursor* cursor = level_cursor(game_context_)) cursor->set_speed_state(false);
  if (LevelView* level = game_context_.level_view())
    if (HighlightController* highlight = level->highlight()) highlight->remove_highlights();
}

}  // namespace qv
