/*
 * Builds the game object and links it to the global game() instance, the action runner and the
 * level presentation. Construction sets up the action log and the recorded random stream, then the
 * query engine and the epoch, and ends with clear(). Later, screens reach the presentation through
 * raw pointers that are refreshed from presentation_, and queued cues go out through the model
 * seams.
 */
#include "engine/game/game_state.h"

#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/random_state_actions.h"
#include "engine/board/game_board.h"
#include "engine/board/target_system.h"
#include "engine/combat/combat_controller.h"
#include "engine/combat/combat_interaction.h"
#include "engine/core/epoch.h"
#include "engine/game/controller_factory.h"
#include "engine/game/controllers/ai_driver.h"
#include "engine/game/controllers/death_sequencer.h"
#include "engine/game/controllers/dialog_backlog.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/level_presentation.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/controllers/overworld_controller.h"
#include "engine/game/controllers/speak_style_table.h"
#include "engine/game/controllers/threat_boundary.h"
#include "engine/game/controllers/ui_view.h"
#include "engine/game/model_seams.h"
#include "engine/movement/movement_system.h"
#include "engine/objects/level_object.h"
#include "engine/pathfinding/path_system.h"
#include "engine/platform/frame_time.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/rules/phase_controller.h"
#include "engine/rules/query_functions.h"
#include "engine/rules/recordkeeper.h"
#include "engine/rules/support_controller.h"

namespace qv {

// The log receives a game whose later members, random_ and state_ among them, are not built yet.
GameState::GameState()
    : action_log_(std::make_shared<ActionLog>(*this)),
      random_([](const OtherRandomStateChange& change) {
        // The one-argument apply goes through game(), so nothing may draw while that instance is
        // still being constructed.
        action::apply(std::make_shared<RecordOtherRandomState>(change.old_state, change.new_state));
      }) {
  // The query engine lives as long as the game object.
  query_engine = controller_factory().make_query_engine(*this);
  // The game object makes the game-state epoch; memoised queries compute
  // anew until it exists.
  epoch::init();
  // state_ is null until this builds the stack, so state() cannot be used earlier.
  clear();
}

// Defined here because the unique_ptr members need their complete types to be destroyed.
GameState::~GameState() = default;

void GameState::set_action_log(std::shared_ptr<ActionLog> log) {
  // Null becomes an empty log, since action_log() dereferences without a check.
  action_log_ = log ? std::move(log) : std::make_shared<ActionLog>(*this);
}

// Unqualified, the call would find this member and recurse forever.
std::int64_t GameState::get_time() const { return engine::get_time(); }

const Services& GameState::services() const { return model_seams().services; }

LevelView* GameState::level_view() { return presentation_ && tilemap() ? presentation_->level_view() : nullptr; }

// The slots own nothing: rerun this after replacing the presentation or one of its pieces, or they
// dangle.
void GameState::point_at_presentation() {
  LevelPresentation* shown = presentation_.get();
  cursor = shown ? shown->cursor() : nullptr;
  camera = shown ? shown->camera() : nullptr;
  boundary = shown ? shown->boundary() : nullptr;
  highlight = shown ? shown->highlight() : nullptr;
  map_view = shown ? shown->map_view() : nullptr;
  ui_view = shown ? shown->ui_view() : nullptr;
}

// Each slot falls back separately, so a camera without a map_view still works.
MapPresentation GameState::map_presentation() {
  return {camera ? *camera : static_cast<MapCamera&>(no_level_view_.camera),
          highlight ? *highlight : static_cast<MapHighlights&>(no_level_view_.highlight),
          map_view ? *map_view : static_cast<MapViewDrawer&>(no_level_view_.map_view)};
}

void GameState::play_cues() {
  if (cues.empty()) return;
  if (const CuePlayer& player = model_seams().cue_player) {
    // The queue is not emptied here afterwards; that is left to the player.
    player(*this, cues);
  } else {
    // No presentation to hear them: dropped, so the queue cannot grow.
    cues.drain([](const Cue&) {});
  }
}

GameState& game() {
  static GameState instance;
  return instance;
}

// The runner on the global game, for callers that do not hold a game.
void action::apply(const std::shared_ptr<Action>& action) { apply(game(), action); }
void action::execute(const std::shared_ptr<Action>& action) { execute(game(), action); }
void action::reverse(const std::shared_ptr<Action>& action) { reverse(game(), action); }

}  // namespace qv
