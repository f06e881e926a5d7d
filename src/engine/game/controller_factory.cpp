#include "engine/game/controller_factory.h"

#include "engine/actions/death_manager.h"
#include "engine/board/game_board.h"
#include "engine/board/target_system.h"
#include "engine/combat/map_health_box.h"
#include "engine/core/map_view_interfaces.h"
#include "engine/game/controllers/ai_driver.h"
#include "engine/game/controllers/dialog_backlog.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/level_presentation.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/controllers/speak_style_table.h"
#include "engine/game/controllers/threat_boundary.h"
#include "engine/game/controllers/ui_view.h"
#include "engine/game/game_state.h"
#include "engine/game/model_seams.h"
#include "engine/movement/movement_system.h"
#include "engine/pathfinding/path_system.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/rules/phase_controller.h"
#include "engine/rules/query_functions.h"
#include "engine/rules/recordkeeper.h"
#include "engine/rules/support_controller.h"

namespace qv {

// Virtual because an installed subclass is owned, and destroyed, through a pointer to this base.
ControllerFactory::~ControllerFactory() = default;

std::unique_ptr<LevelPresentation> ControllerFactory::make_level_presentation(GameState& game) {
  return std::make_unique<StandInLevelPresentation>(game, *this);
}
std::unique_ptr<MapCamera> ControllerFactory::make_camera(GameState&) { return std::make_unique<StillCamera>(); }
std::unique_ptr<MapHighlights> ControllerFactory::make_highlight() { return std::make_unique<NoHighlights>(); }
std::unique_ptr<MapViewDrawer> ControllerFactory::make_map_view() { return std::make_unique<EmptyMapView>(); }
std::unique_ptr<MapCursor> ControllerFactory::make_cursor(GameState&) { return std::make_unique<NoCursor>(); }
std::unique_ptr<ThreatBoundary> ControllerFactory::make_boundary(int, int) {
  return std::make_unique<NoThreatBoundary>();
}
std::unique_ptr<UIView> ControllerFactory::make_ui_view() { return std::make_unique<NoUIView>(); }
std::unique_ptr<AIDriver> ControllerFactory::make_ai() { return std::make_unique<IdleAI>(); }
std::unique_ptr<DeathSequencer> ControllerFactory::make_death(GameState& game) {
  return std::make_unique<DeathManager>(game);
}
std::unique_ptr<EventQueue> ControllerFactory::make_events() { return std::make_unique<NoEvents>(); }
std::unique_ptr<DialogBacklog> ControllerFactory::make_dialog_log() { return std::make_unique<EmptyDialogBacklog>(); }
std::unique_ptr<SpeakStyleTable> ControllerFactory::make_speak_styles() {
  return std::make_unique<BuiltInSpeakStyles>();
}
// The board is built from this tilemap, so another map needs a new board.
std::unique_ptr<GameBoard> ControllerFactory::make_board(const TileMapObject& tilemap) {
  return std::make_unique<GameBoard>(tilemap);
}
std::unique_ptr<TargetSystem> ControllerFactory::make_target_system() { return std::make_unique<TargetSystem>(); }
std::unique_ptr<PathSystem> ControllerFactory::make_path_system() { return std::make_unique<PathSystem>(); }
std::unique_ptr<MovementSystem> ControllerFactory::make_movement(GameState& game) {
  return std::make_unique<MovementSystem>(game);
}
std::unique_ptr<GameQueryEngine> ControllerFactory::make_query_engine(GameState& game) {
  return std::make_unique<GameQueryEngine>(game);
}
std::unique_ptr<PhaseController> ControllerFactory::make_phase() { return std::make_unique<PhaseController>(); }
// The order is started from the units the game lists at this moment, so they must be in place
// before the call.
std::unique_ptr<InitiativeTracker> ControllerFactory::make_initiative(GameState& game) {
  auto order = std::make_unique<InitiativeTracker>();
  order->start(game.get_all_units());
  return order;
}
std::unique_ptr<SupportController> ControllerFactory::make_supports() { return std::make_unique<SupportController>(); }
std::unique_ptr<Recordkeeper> ControllerFactory::make_records() { return std::make_unique<Recordkeeper>(); }
std::unique_ptr<MapHealthBox> ControllerFactory::make_health_box(std::shared_ptr<UnitObject> unit) {
  return std::make_unique<HealthBoxStandIn>(std::move(unit));
}

namespace {
// Gives the slot itself, not a copy, so that installing can replace what it holds. It is filled
// before it is returned, which is why callers may dereference it without a null test.
std::unique_ptr<ControllerFactory>& installed_factory() {
  std::unique_ptr<ControllerFactory>& factory = model_seams().controller_factory;
  if (!factory) factory = std::make_unique<ControllerFactory>();
  return factory;
}
}  // namespace

// The previous factory is destroyed by the assignment, so a reference obtained earlier from
// controller_factory() must not be used after this call.
void install_controller_factory(std::unique_ptr<ControllerFactory> factory) {
  installed_factory() = factory ? std::move(factory) : std::make_unique<ControllerFactory>();
}

// Ask again each time rather than keep the reference, which lasts only until the next install.
ControllerFactory& controller_factory() { return *installed_factory(); }

}  // namespace qv
