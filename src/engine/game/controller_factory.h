#pragma once
// ControllerFactory: how the game object makes the per-level controllers
// that other subsystems supply (camera, cursor, board, AI, events, ...).
// The game object holds and wires them; it never implements them. Every
// maker answers the subsystem's do-nothing stand-in until that subsystem
// lands; start-up installs a factory that makes the real ones, and tests
// install their own.

#include <memory>
#include <string_view>

namespace qv {

class GameState;
class LevelPresentation;
class TileMapObject;
class MapCamera;
class MapHighlights;
class MapViewDrawer;
class MapCursor;
class ThreatBoundary;
class UIView;
class AIDriver;
class DeathSequencer;
class EventQueue;
class DialogBacklog;
class SpeakStyleTable;
class GameBoard;
class TargetSystem;
class PathSystem;
class MovementSystem;
class GameQueryEngine;
class PhaseController;
class InitiativeTracker;
class SupportController;
class Recordkeeper;
class MapHealthBox;
class UnitObject;

class ControllerFactory {
 public:
  virtual ~ControllerFactory();

  // Every level starts with an empty cache of map sprites; the map
  // presentation that keeps that cache empties it here. The stand-ins keep
  // no sprites.
  virtual void reset_map_sprites() {}
  // Drops the built map sprites in the team's colours (a team's palettes
  // changed), so they are built anew.
  virtual void forget_team_map_sprites(std::string_view /*team_nid*/) {}

  // The shown level's camera, cursor, highlights, threat grids, map view
  // and HUD, made anew whenever a level or the overworld is shown. The
  // stand-in presentation makes each piece through the makers below.
  virtual std::unique_ptr<LevelPresentation> make_level_presentation(GameState& game);
  virtual std::unique_ptr<MapCamera> make_camera(GameState& game);
  virtual std::unique_ptr<MapHighlights> make_highlight();
  virtual std::unique_ptr<MapViewDrawer> make_map_view();
  // Bound to the game's current camera.
  virtual std::unique_ptr<MapCursor> make_cursor(GameState& game);
  virtual std::unique_ptr<ThreatBoundary> make_boundary(int width, int height);
  virtual std::unique_ptr<UIView> make_ui_view();
  virtual std::unique_ptr<AIDriver> make_ai();
  virtual std::unique_ptr<DeathSequencer> make_death(GameState& game);
  virtual std::unique_ptr<EventQueue> make_events();
  virtual std::unique_ptr<DialogBacklog> make_dialog_log();
  virtual std::unique_ptr<SpeakStyleTable> make_speak_styles();
  virtual std::unique_ptr<GameBoard> make_board(const TileMapObject& tilemap);
  virtual std::unique_ptr<TargetSystem> make_target_system();
  virtual std::unique_ptr<PathSystem> make_path_system();
  virtual std::unique_ptr<MovementSystem> make_movement(GameState& game);
  virtual std::unique_ptr<GameQueryEngine> make_query_engine(GameState& game);
  virtual std::unique_ptr<PhaseController> make_phase();
  // Started from every unit on the field.
  virtual std::unique_ptr<InitiativeTracker> make_initiative(GameState& game);
  virtual std::unique_ptr<SupportController> make_supports();
  virtual std::unique_ptr<Recordkeeper> make_records();
  // The small map health box of one unit (the status upkeep's).
  virtual std::unique_ptr<MapHealthBox> make_health_box(std::shared_ptr<UnitObject> unit);
};

// Installs the factory the game uses from now on; null puts back the one
// that makes only stand-ins.
void install_controller_factory(std::unique_ptr<ControllerFactory> factory);
ControllerFactory& controller_factory();

}  // namespace qv
