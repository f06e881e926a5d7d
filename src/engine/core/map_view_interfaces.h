#pragma once
// The map presentation pieces that map screens draw through: the camera,
// the tile highlights and the map compositor of the current level. The map
// presentation subsystem implements them; until it does, the do-nothing
// stand-ins below take their place (a camera at tile (0, 0), no highlights,
// a compositor that draws nothing).

#include <optional>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv {

class ReachPainter;

class MapCamera {
 public:
  virtual ~MapCamera() = default;
  // Moves the camera one frame towards its target.
  virtual void update() = 0;
  // The top-left corner of the view, in tiles (fractions allowed).
  virtual double get_x() const = 0;
  virtual double get_y() const = 0;
  // The pixel offset the picture is shaken by this frame.
  virtual Point get_shake() const { return {}; }
  // Aims the view at a tile or fractional position, centred on it.
  virtual void set_center(double, double) {}
};

class MapHighlights {
 public:
  virtual ~MapHighlights() = default;
  // Advances the highlight animation by one frame.
  virtual void update() = 0;
  // Whether the tile is one of the shown movement (extra-movement) tiles.
  virtual bool check_in_move(Point) const { return false; }
  virtual bool check_in_xcom_move(Point) const { return false; }
  // Paints the highlighted tiles onto a picture of the map whose top-left
  // corner is the map pixel `cull`.
  virtual void draw(Surface&, Point) {}
  // The painter of a unit's reach, when these highlights paint on a real
  // map; none for the stand-ins.
  virtual ReachPainter* reach_painter() { return nullptr; }
};

class MapViewDrawer {
 public:
  virtual ~MapViewDrawer() = default;
  // The picture of the map for the camera rectangle (pixels; 240 x 160),
  // narrowed to the culled rectangle when one is given. An empty surface
  // draws nothing.
  virtual Surface draw(engine::Rect camera_rect, std::optional<engine::Rect> culled_rect) = 0;
  // A frame of the map that nothing will show (a screen above covers it):
  // everything that drawing moves on each frame moves on as `draw` would
  // move it, and only the painting may be left out. Without a cheaper way
  // of its own, a view simply draws.
  virtual void advance(engine::Rect camera_rect, std::optional<engine::Rect> culled_rect) {
    draw(camera_rect, culled_rect);
  }
  // Whether this is the overworld's view (the game then answers for the
  // overworld: its level, map and party).
  virtual bool shows_overworld() const { return false; }
};

class StillCamera final : public MapCamera {
 public:
  void update() override {}
  double get_x() const override { return 0.0; }
  double get_y() const override { return 0.0; }
};

class NoHighlights final : public MapHighlights {
 public:
  void update() override {}
};

class EmptyMapView final : public MapViewDrawer {
 public:
  Surface draw(engine::Rect, std::optional<engine::Rect>) override { return Surface(); }
};

// The three pieces a map screen draws through, as the context lends them.
struct MapPresentation {
  MapCamera& camera;
  MapHighlights& highlight;
  MapViewDrawer& map_view;
};

// The three stand-ins held together, for a context without a level.
struct NullMapPresentation {
  StillCamera camera;
  NoHighlights highlight;
  EmptyMapView map_view;

  MapPresentation view() { return {camera, highlight, map_view}; }
};

}  // namespace qv
