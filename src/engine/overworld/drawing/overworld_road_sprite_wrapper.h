#pragma once
// OverworldRoadSpriteWrapper: turns a road (a list of tile points) into
// 8 x 8 pieces cut from the engine image "overworld_routes". A road is
// expanded into every tile it passes; each tile gets a straight half toward
// each axis neighbour on the road, a diagonal stroke with its two corners
// toward each diagonal neighbour, or a turn where it bends at a right angle
// between two axis directions. Corners of a diagonal reach into the tiles
// above and below, so a road is drawn tile by tile onto one shared target.
//
// The choice of pieces is written against a sink, so it can be recorded
// without pixels; drawing onto a surface is one such sink.

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {

class SpriteDict;

// The pieces of the sheet, by their index (x = 8 x index); index 0 is unused.
enum class RoadPiece { htop = 1, hbot, vleft, vright, right_angle, diag_main, diag_corner };
std::string_view road_piece_name(RoadPiece piece);

// Where the pieces of a road go: `rotation` is counter-clockwise degrees
// (0, 90, 180 or 270), `pos` the piece's top-left in map pixels.
class RoadPieceSink {
 public:
  virtual ~RoadPieceSink() = default;
  virtual void draw(RoadPiece piece, int rotation, Point pos) = 0;
};

class OverworldRoadSpriteWrapper {
 public:
  static constexpr engine::Size SPRITESHEET_DIMENSIONS{64, 8};
  static constexpr engine::Size SPRITE_DIMENSIONS{8, 8};
  static constexpr std::string_view SHEET_NAME = "overworld_routes";

  // The sheet from the engine's images in `sprites`; none when it is missing.
  explicit OverworldRoadSpriteWrapper(SpriteDict& sprites);
  // The given sheet (an empty one stands for a missing sheet). The pieces
  // and their four turns are cut once here.
  explicit OverworldRoadSpriteWrapper(const Surface& sheet);

  // The tiles the road passes, in road order: repeated consecutive points
  // are dropped, each segment is walked one step at a time, and the last
  // point closes the list. A segment at any angle is walked as a line of
  // as many steps as its longer side: step i of n is the tile
  // from + (to - from) * i / n, each coordinate rounded half away from zero.
  static std::vector<Point> road_to_full_points_list(const std::vector<Point>& road);
  // The same tiles, keeping only those within `clip`, in the same order;
  // the walk costs no more for a segment that runs far outside it.
  static std::vector<Point> road_to_full_points_list(const std::vector<Point>& road, const Bounds& clip);

  // Draws one tile of a road onto the surface, whose top-left is the map
  // pixel `origin`. `neighbor_points` are the previous and the next tile on
  // the road (one for an end tile). Without the sheet, logs
  // "Road Sprite not found!" and draws nothing.
  void draw_tile(Surface& surface, Point tile_pos, std::span<const Point> neighbor_points, Point origin = {});
  // The same choice of pieces, handed to a sink.
  void draw_tile(RoadPieceSink& sink, Point tile_pos, std::span<const Point> neighbor_points) const;

  // Every tile of the expanded road in road order, each with its previous
  // and next tile as neighbours.
  void draw_road(RoadPieceSink& sink, const std::vector<Point>& full_points) const;
  // The same onto a surface whose top-left is the map pixel `origin`.
  void draw_road(Surface& surface, const std::vector<Point>& full_points, Point origin = {});

  // The piece turned counter-clockwise by 0, 90, 180 or 270 degrees.
  const Surface& rotate(RoadPiece piece, int angle) const;
  // The piece (turned) with its top-left at `pos` on the surface; parts
  // outside the surface are clipped.
  void draw(Point pos, RoadPiece piece, Surface& surface, int angle = 0) const;
  bool has_image() const { return has_image_; }

 private:
  bool has_image_ = false;
  // [piece index][angle / 90]
  std::array<std::array<Surface, 4>, 8> pieces_;
};

}  // namespace qv
