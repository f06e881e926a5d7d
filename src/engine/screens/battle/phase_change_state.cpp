/*
 * Opens a phase in one burst of work and then waits for the banner. begin does the setup in a
 * fixed order: save, music and banner, cursor, then the undoable actions on turnwheel, fatigue and
 * units. update polls the phase controller and pops the state once, end brings the music back, and
 * finish marks the action log. The roaming check gates the banner, the music and the player's
 * cursor placement, while the save and the unit resets run either way.
 */
#include "engine/screens/battle/phase_change_state.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/markers.h"
#include "engine/actions/turn_actions.h"
#include "engine/actions/unit_vital_actions.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/game/save_slots.h"
#include "engine/map/level_view.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/rules/phase_controller.h"
#include "engine/screens/battle/phase_music.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// Without a phase controller the team counts as "player", so the player's save and cursor rules
// still apply.
NID current_team(const GameState& g) { return g.phase ? g.phase->get_current() : NID("player"); }

// The automatic save of a phase: kind and log line, by team.
struct PhaseSave {
  std::string_view team;
  std::string_view kind;
  std::string_view message;
};
// A team with no row here gets no automatic save, because the loop in save_for_phase then ends
// without a match.
constexpr PhaseSave kPhaseSaves[] = {
    {"player", "turn_change", "Saving as we enter player phase!"},
    {"enemy", "enemy_turn_change", "Saving as we enter enemy phase!"},
};

void save_for_phase(GameState& g, const NID& team) {
  for (const PhaseSave& save : kPhaseSaves) {
    if (team != save.team) continue;
    QV_INFO("{}", save.message);
    // With game_nid "demo", level "3" and turn 2, the player's save is named
    // "demo-turn_change-3-2". A missing level leaves its part empty but keeps the dashes.
    const std::string name = g.services().database().constants.value("game_nid").str() + "-" + std::string(save.kind) + "-" +
                             g.level_nid().value_or("") + "-" + std::to_string(g.turncount);
    // The outcome does not stop the phase: a failed write is logged by the save.
    suspend_game(g, std::string(save.kind), std::nullopt, name);
    return;
  }
}

// Benched party units rest at the level's first player phase.
void reset_benched_fatigue(GameState& g) {
  // Having no position is what marks a unit as benched. The change is the negated present fatigue,
  // so a unit at 3 gets -3 and ends at 0.
  for (const auto& unit : g.get_all_units_in_party())
    if (!unit->position) action::apply(std::make_shared<ChangeFatigue>(unit, -unit->get_fatigue()));
}

// The player's phase opens with the cursor on the lord (else the first
// player unit) when the `autocursor` setting is on, else where the last
// player phase left it.
void place_player_cursor(GameContext& context) {
  LevelView* level = context.level_view();
  LevelCursor* cursor = level ? level->cursor() : nullptr;
  if (!cursor) return;
  if (context.services().settings().is_on(setting::autocursor)) {
    cursor->autocursor(true);
    return;
  }
  const Value* stored = context.memory().find("previous_cursor_position");
  // Anything but a pair is ignored, and the cursor then stays where it is.
  if (!stored || !stored->is_sequence() || stored->items().size() != 2) return;
  const std::vector<Value>& xy = stored->items();
  if (xy[0].is_int() && xy[1].is_int())
    cursor->set_pos({static_cast<int>(xy[0].as_int()), static_cast<int>(xy[1].as_int())});
}

}  // namespace

PhaseChangeState::PhaseChangeState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

bool PhaseChangeState::roaming() const {
  const GameState& g = game_context_.game_state();
  return g.is_roam() && g.roam_info.roam_unit_nid.has_value();
}

void PhaseChangeState::pop_once() {
  // Later updates may ask for the pop again, and a second back() would take the state underneath
  // as well.
  if (popped_) return;
  popped_ = true;
  context().state().back();
}

HookResult PhaseChangeState::begin() {
  GameState& g = game_context_.game_state();
  const NID team = current_team(g);
  // The save comes before the cursor moves and the actions below.
  save_for_phase(g, team);
  if (!roaming()) {
    fade_out_phase_music(game_context_);
    if (g.phase) g.phase->slide_in();
  }
  if (g.cursor) g.cursor->hide();
  if (team == "player" && !roaming()) place_player_cursor(game_context_);
  action::apply(std::make_shared<LockTurnwheel>(team != "player"));
  if (game_context_.services().database().constants.is_on("fatigue") && game_context_.services().database().constants.is_on("reset_fatigue") && g.turncount == 1 &&
      team == "player")
    reset_benched_fatigue(g);
  std::vector<std::shared_ptr<UnitObject>> living;
  for (const auto& unit : g.units())
    if (!unit->dead) living.push_back(unit);
  action::apply(std::make_shared<ResetAll>(living));
  // This runs after place_player_cursor, so under initiative the acting unit's tile overrides the
  // player's cursor position.
  if (game_context_.services().database().constants.is_on("initiative") && g.initiative && g.cursor) {
    const std::shared_ptr<UnitObject> acting = g.initiative->get_current_unit();
    if (acting && acting->position) g.cursor->set_pos(*acting->position);
  }
  return HookResult::None;
}

HookResult PhaseChangeState::update() {
  const GameState& g = game_context_.game_state();
  // The order of the tests matters: the controller is only updated, and so only dereferenced, when
  // it exists and nobody is roaming.
  if (roaming() || !g.phase || g.phase->update()) pop_once();
  return HookResult::None;
}

Surface PhaseChangeState::draw(Surface surface) {
  surface = MapState::draw(surface);
  const GameState& g = game_context_.game_state();
  // The banner only paints: under a screen that covers it, it is left out.
  if (!roaming() && g.phase && !context().state().drawing_hidden()) banner_.draw(*g.phase, surface);
  return surface;
}

void PhaseChangeState::end() {
  if (!roaming()) fade_in_phase_music(game_context_, true);
}

void PhaseChangeState::finish() {
  GameState& g = game_context_.game_state();
  // By now the actions applied in begin are done, so the first free action is marked after that
  // setup.
  if (g.turncount == 1 && current_team(g) == "player") g.action_log().set_first_free_action();
}

}  // namespace qv
