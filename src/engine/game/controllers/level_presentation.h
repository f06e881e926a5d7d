#pragma once
// LevelPresentation: the owner of the shown level's camera, cursor, tile
// highlights, threat grids, map compositor and HUD. The game object holds
// one and points its controller slots into it; it never owns those pieces
// itself. The map layer's LevelView is the real one and keeps the concrete
// classes, so nobody casts a slot back to them. StandInLevelPresentation
// makes each piece through the installed controller factory (the stand-ins
// until a subsystem supplies its own; tests replace single pieces there).
//
// The camera, highlights, map compositor and HUD come with the
// presentation; the cursor and the threat grids are made when a level's
// map is known, and dropped apart from the rest.

#include <memory>

namespace qv {

class ControllerFactory;
class GameState;
class LevelView;
class MapCamera;
class MapCursor;
class MapHighlights;
class MapViewDrawer;
class ThreatBoundary;
class UIView;

class LevelPresentation {
 public:
  virtual ~LevelPresentation();

  // A new cursor, following the current camera.
  virtual void renew_cursor() = 0;
  // New threat grids for a map of that size.
  virtual void renew_boundary(int width, int height) = 0;
  // No cursor, no camera, no threat grids (the game is cleared); the
  // highlights, the map compositor and the HUD stay.
  virtual void drop_level() = 0;

  // The pieces; null while not made.
  virtual MapCamera* camera() = 0;
  virtual MapCursor* cursor() = 0;
  virtual MapHighlights* highlight() = 0;
  virtual ThreatBoundary* boundary() = 0;
  virtual MapViewDrawer* map_view() = 0;
  virtual UIView* ui_view() = 0;

  // The same pieces as the map layer's classes; null for the stand-ins.
  virtual LevelView* level_view() { return nullptr; }
};

class StandInLevelPresentation final : public LevelPresentation {
 public:
  // The camera, highlights, map compositor and HUD made by `make`; the
  // cursor and threat grids later by the factory installed then.
  StandInLevelPresentation(GameState& game, ControllerFactory& make);
  ~StandInLevelPresentation() override;

  void renew_cursor() override;
  void renew_boundary(int width, int height) override;
  void drop_level() override;

  MapCamera* camera() override { return camera_.get(); }
  MapCursor* cursor() override { return cursor_.get(); }
  MapHighlights* highlight() override { return highlight_.get(); }
  ThreatBoundary* boundary() override { return boundary_.get(); }
  MapViewDrawer* map_view() override { return map_view_.get(); }
  UIView* ui_view() override { return ui_view_.get(); }

 private:
  GameState& game_;
  std::unique_ptr<MapCamera> camera_;
  std::unique_ptr<MapHighlights> highlight_;
  std::unique_ptr<MapViewDrawer> map_view_;
  std::unique_ptr<UIView> ui_view_;
  std::unique_ptr<MapCursor> cursor_;
  std::unique_ptr<ThreatBoundary> boundary_;
};

}  // namespace qv
