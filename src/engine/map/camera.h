#pragma once
// Camera: which 15 x 10 tile window of the current map is shown. It keeps a
// target and a current position (the window's top-left tile, fractions
// allowed) and moves the current one toward the target once a frame:
// along the straight line by an eighth of the rest (a quarter tile at
// least, a tile at most), at a fixed 0.125 tile a frame in pan mode, or
// along an eased slow pan. It also walks a list of pixel offsets that
// shake the picture.
//
// The current tilemap's size is asked for through the function given at
// construction, every frame, so the overworld and a level can share one
// kind of camera; with no tilemap both axes are pinned at 0.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/map_view_interfaces.h"
#include "engine/map/current_tilemap.h"
#include "utilities/types.h"
#include "utilities/vec2.h"

namespace qv {

class Camera final : public MapCamera {
 public:
  static constexpr int WINDOW_TILES_X = 15;
  static constexpr int WINDOW_TILES_Y = 10;
  static constexpr double speed = 8.0;
  static constexpr double pan_speed = 0.125;

  // (start, target, elapsed ms) -> position.
  using PanAlgorithm = std::function<Vec2(Vec2, Vec2, std::int64_t)>;

  explicit Camera(TilemapSizeSource tilemap_size);

  void update() override;

  // The current position cut toward zero to whole pixels.
  double get_x() const override;
  double get_y() const override;
  Vec2 get_xy() const { return {get_x(), get_y()}; }
  Point get_shake() const override { return shake_[shake_idx_]; }
  bool at_rest() const { return current_x == target_x && current_y == target_y; }

  // Moves the target just enough to keep the tile in window columns 3..12
  // and rows 3..7; force_xy also jumps there.
  void set_xy(double x, double y);
  void force_xy(double x, double y);
  // Targets the window centred on the tile, within the map.
  void set_center(double x, double y) override;
  void force_center(double x, double y);
  // Centres on the midpoint of two tiles, each coordinate rounded down.
  void set_center2(Point pos1, Point pos2);

  // A cursor near the window's edge moves the target one tile.
  void cursor_x(int x);
  void cursor_y(int y);
  void mouse_x(int x) { cursor_x(x); }
  void mouse_y(int y) { cursor_y(y); }
  void mouse_xy(int x, int y) {
    mouse_x(x);
    mouse_y(y);
  }

  void set_target_limits(std::optional<TileSize> tilemap);
  void set_current_limits(std::optional<TileSize> tilemap);

  // The next moves follow a cubic ease from where the camera last rested
  // to its target over `duration` ms; 0 or less arrives on the next update.
  void do_slow_pan(std::int64_t duration);

  // Pixel offsets walked one a frame, wrapping; a positive duration (ms)
  // ends the shake that long from now.
  void set_shake(std::vector<Point> shake, std::int64_t duration = 0);
  void reset_shake();

  double target_x = 0;
  double target_y = 0;
  double current_x = 0;
  double current_y = 0;
  bool pan_mode = false;
  // Targets taken from the back, one each time the camera comes to rest.
  std::vector<Vec2> pan_targets;

 private:
  Vec2 next_position(std::int64_t now) const;
  std::optional<TileSize> tilemap() const { return tilemap_size_ ? tilemap_size_() : std::nullopt; }

  TilemapSizeSource tilemap_size_;
  PanAlgorithm pan_algorithm_;
  std::int64_t last_at_rest_time_ = 0;
  Vec2 last_at_rest_position_;
  std::vector<Point> shake_;
  std::size_t shake_idx_ = 0;
  std::int64_t shake_end_at_ = 0;
};

// The camera of a level or the overworld, for the game's controller
// factory: it reads the current tilemap's size through `tilemap_size`,
// by default the installed current tilemap (current_tilemap.h).
std::unique_ptr<Camera> make_camera(TilemapSizeSource tilemap_size = current_tilemap_size);

}  // namespace qv
