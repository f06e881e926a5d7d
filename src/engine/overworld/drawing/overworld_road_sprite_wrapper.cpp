#include "engine/overworld/drawing/overworld_road_sprite_wrapper.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/surface_ops.h"
#include "utilities/logging.h"

namespace qv {

namespace {

constexpr int HALF = 8;

// A neighbour's direction by the signs of its offset (y grows downward).
struct Direction {
  int dx = 0;
  int dy = 0;
  bool axis() const { return dx == 0 || dy == 0; }
  bool upward() const { return dy < 0; }
  bool downward() const { return dy > 0; }
};

int sign(int v) { return (v > 0) - (v < 0); }

Direction direction_of(Point offset) { return {sign(offset.x), sign(offset.y)}; }

// The quadrants of a tile, as offsets from its top-left.
constexpr Point TL{0, 0}, TR{HALF, 0}, BL{0, HALF}, BR{HALF, HALF};

struct Placed {
  RoadPiece piece;
  int rotation;
  Point quadrant;
};

// Straight half toward an axis direction.
std::array<Placed, 2> straight_half(Direction d) {
  if (d.dy < 0) return {{{RoadPiece::vleft, 0, TL}, {RoadPiece::vright, 0, TR}}};
  if (d.dy > 0) return {{{RoadPiece::vleft, 0, BL}, {RoadPiece::vright, 0, BR}}};
  if (d.dx < 0) return {{{RoadPiece::htop, 0, TL}, {RoadPiece::hbot, 0, BL}}};
  return {{{RoadPiece::htop, 0, TR}, {RoadPiece::hbot, 0, BR}}};
}

// The turn between a vertical and a horizontal direction. Down-and-right
// takes the same 270-degree corner as up-and-left.
std::array<Placed, 3> turn(Direction vertical, Direction horizontal) {
  const bool up = vertical.dy < 0, left = horizontal.dx < 0;
  if (up && left)
    return {{{RoadPiece::right_angle, 270, TL}, {RoadPiece::hbot, 0, BL}, {RoadPiece::vright, 0, TR}}};
  if (up)
    return {{{RoadPiece::right_angle, 180, TR}, {RoadPiece::vleft, 0, TL}, {RoadPiece::hbot, 0, BR}}};
  if (left)
    return {{{RoadPiece::right_angle, 0, BL}, {RoadPiece::htop, 0, TL}, {RoadPiece::vright, 0, BR}}};
  return {{{RoadPiece::right_angle, 270, BR}, {RoadPiece::htop, 0, TR}, {RoadPiece::vleft, 0, BL}}};
}

// A diagonal stroke toward the direction and its two corners, which may
// fall into the quadrants beside or above and below the stroke's.
void diagonal_half(RoadPieceSink& sink, Point tile_left_top, Direction d, bool sideways) {
  const bool left = d.dx < 0, up = d.dy < 0;
  const Point quadrant = up ? (left ? TL : TR) : (left ? BL : BR);
  const int stroke_rotation = (left == up) ? 0 : 90;
  const int x = tile_left_top.x + quadrant.x, y = tile_left_top.y + quadrant.y;
  sink.draw(RoadPiece::diag_main, stroke_rotation, {x, y});
  if (sideways) {
    if (up && !left) {
      sink.draw(RoadPiece::diag_corner, 270, {x, y - HALF});
      sink.draw(RoadPiece::diag_corner, 270, {x - HALF, y});
    } else if (up) {
      sink.draw(RoadPiece::diag_corner, 0, {x, y - HALF});
      sink.draw(RoadPiece::diag_corner, 0, {x + HALF, y});
    } else if (left) {
      sink.draw(RoadPiece::diag_corner, 90, {x, y + HALF});
      sink.draw(RoadPiece::diag_corner, 90, {x + HALF, y});
    } else {
      sink.draw(RoadPiece::diag_corner, 180, {x, y + HALF});
      sink.draw(RoadPiece::diag_corner, 180, {x - HALF, y});
    }
  } else if (stroke_rotation == 90) {
    sink.draw(RoadPiece::diag_corner, 90, {x, y - HALF});
    sink.draw(RoadPiece::diag_corner, 270, {x, y + HALF});
  } else {
    sink.draw(RoadPiece::diag_corner, 0, {x, y - HALF});
    sink.draw(RoadPiece::diag_corner, 180, {x, y + HALF});
  }
}

// Draws pieces onto a surface whose top-left is the map pixel `origin`.
class SurfaceSink final : public RoadPieceSink {
 public:
  SurfaceSink(const OverworldRoadSpriteWrapper& wrapper, Surface& surface, Point origin)
      : wrapper_(wrapper), surface_(surface), origin_(origin) {}
  void draw(RoadPiece piece, int rotation, Point pos) override {
    wrapper_.draw({pos.x - origin_.x, pos.y - origin_.y}, piece, surface_, rotation);
  }

 private:
  const OverworldRoadSpriteWrapper& wrapper_;
  Surface& surface_;
  Point origin_;
};

// Calls fn(tile, neighbours) for each tile, its neighbours being the
// previous tile (when there is one) and then the next.
template <class Fn>
void for_each_tile(const std::vector<Point>& full_points, Fn&& fn) {
  std::array<Point, 2> neighbors;
  for (std::size_t i = 0; i < full_points.size(); ++i) {
    std::size_t count = 0;
    if (i > 0) neighbors[count++] = full_points[i - 1];
    if (i + 1 < full_points.size()) neighbors[count++] = full_points[i + 1];
    fn(full_points[i], std::span<const Point>(neighbors.data(), count));
  }
}

// One segment walked a tile at a time: step i of n (the longer side) is
// the tile from + d * i / n, each component rounded half away from zero.
// Horizontal, vertical and 45-degree segments move one tile a step; any
// other angle is the line's nearest tiles, touching at edges or corners.
// The arithmetic is whole numbers only, so every platform draws the same
// tiles, and wide enough for any two points of int coordinates.
class SegmentWalk {
 public:
  SegmentWalk(Point from, Point to)
      : from_(from),
        dx_(static_cast<std::int64_t>(to.x) - from.x),
        dy_(static_cast<std::int64_t>(to.y) - from.y),
        steps_(std::max(dx_ < 0 ? -dx_ : dx_, dy_ < 0 ? -dy_ : dy_)) {}

  Point at(std::int64_t i) const {
    return {static_cast<int>(from_.x + rounded(dx_, i)), static_cast<int>(from_.y + rounded(dy_, i))};
  }

  // The steps [first, last) whose tiles lie within the bounds. Each
  // coordinate moves one way along the walk, so they form one run, found
  // by halving: a segment millions of tiles long costs a few dozen looks.
  std::pair<std::int64_t, std::int64_t> steps_within(const Bounds& clip) const {
    const auto [x_first, x_last] = run_within(dx_, from_.x, clip.left, clip.right);
    const auto [y_first, y_last] = run_within(dy_, from_.y, clip.top, clip.bottom);
    return {std::max(x_first, y_first), std::min(x_last, y_last)};
  }

 private:
  using Wide = __int128;

  std::int64_t rounded(std::int64_t d, std::int64_t i) const {
    const Wide twice = static_cast<Wide>(d) * i * 2;
    const Wide n = steps_;
    return static_cast<std::int64_t>(twice >= 0 ? (twice + n) / (2 * n) : -((-twice + n) / (2 * n)));
  }

  // The first step in [0, steps) at which `reached` holds, which once true
  // stays true; steps when it never does.
  template <class Pred>
  std::int64_t first_step(Pred reached) const {
    std::int64_t low = 0, high = steps_;
    while (low < high) {
      const std::int64_t mid = low + (high - low) / 2;
      if (reached(mid))
        high = mid;
      else
        low = mid + 1;
    }
    return low;
  }

  std::pair<std::int64_t, std::int64_t> run_within(std::int64_t d, int start, int low, int high) const {
    const auto coordinate = [&](std::int64_t i) { return start + rounded(d, i); };
    if (d >= 0)
      return {first_step([&](std::int64_t i) { return coordinate(i) >= low; }),
              first_step([&](std::int64_t i) { return coordinate(i) > high; })};
    return {first_step([&](std::int64_t i) { return coordinate(i) <= high; }),
            first_step([&](std::int64_t i) { return coordinate(i) < low; })};
  }

  Point from_;
  std::int64_t dx_;
  std::int64_t dy_;
  std::int64_t steps_;
};

}  // namespace

std::string_view road_piece_name(RoadPiece piece) {
  static constexpr std::string_view names[] = {"",       "htop",        "hbot",      "vleft",
                                               "vright", "right_angle", "diag_main", "diag_corner"};
  return names[static_cast<int>(piece)];
}

OverworldRoadSpriteWrapper::OverworldRoadSpriteWrapper(SpriteDict& sprites)
    : OverworldRoadSpriteWrapper(sprites.contains(SHEET_NAME) ? sprites.get(SHEET_NAME, "") : Surface()) {}

OverworldRoadSpriteWrapper::OverworldRoadSpriteWrapper(const Surface& sheet) : has_image_(!sheet.empty()) {
  if (!has_image_) return;
  const Surface converted = sheet.has_per_pixel_alpha() ? sheet : sheet.convert_alpha();
  for (int index = 0; index < 8; ++index) {
    const Surface cut = engine::subsurface(
        converted, {index * SPRITE_DIMENSIONS.w, 0, SPRITE_DIMENSIONS.w, SPRITE_DIMENSIONS.h});
    pieces_[index][0] = engine::copy_surface(cut);
    for (int turn = 1; turn < 4; ++turn) pieces_[index][turn] = engine::transform_rotate(pieces_[index][0], turn * 90);
  }
}

std::vector<Point> OverworldRoadSpriteWrapper::road_to_full_points_list(const std::vector<Point>& road) {
  constexpr int far = std::numeric_limits<int>::max();
  return road_to_full_points_list(road, Bounds{-far - 1, -far - 1, far, far});
}

std::vector<Point> OverworldRoadSpriteWrapper::road_to_full_points_list(const std::vector<Point>& road,
                                                                        const Bounds& clip) {
  std::vector<Point> tiles;
  if (road.empty()) return tiles;
  Point previous = road.front();
  for (const Point& point : road) {
    if (point == previous) continue;
    const SegmentWalk walk(previous, point);
    const auto [first, last] = walk.steps_within(clip);
    for (std::int64_t i = first; i < last; ++i) tiles.push_back(walk.at(i));
    previous = point;
  }
  if (clip.contains(road.back())) tiles.push_back(road.back());
  return tiles;
}

void OverworldRoadSpriteWrapper::draw_tile(Surface& surface, Point tile_pos, std::span<const Point> neighbor_points,
                                           Point origin) {
  if (!has_image_) {
    QV_ERROR("Road Sprite not found!");
    return;
  }
  SurfaceSink sink(*this, surface, origin);
  draw_tile(sink, tile_pos, neighbor_points);
}

void OverworldRoadSpriteWrapper::draw_tile(RoadPieceSink& sink, Point tile_pos,
                                           std::span<const Point> neighbor_points) const {
  const Point left_top{tile_pos.x * 16, tile_pos.y * 16};
  const auto place = [&](const Placed& p) {
    sink.draw(p.piece, p.rotation, {left_top.x + p.quadrant.x, left_top.y + p.quadrant.y});
  };
  bool sideways = false;
  if (neighbor_points.size() == 2) {
    const Point a{neighbor_points[0].x - tile_pos.x, neighbor_points[0].y - tile_pos.y};
    const Point b{neighbor_points[1].x - tile_pos.x, neighbor_points[1].y - tile_pos.y};
    if (a.x * b.x + a.y * b.y == 0) {
      const Direction da = direction_of(a), db = direction_of(b);
      if (da.axis() || db.axis()) {
        const bool a_vertical = da.dx == 0;
        for (const Placed& p : turn(a_vertical ? da : db, a_vertical ? db : da)) place(p);
        return;
      }
      sideways = (da.upward() && db.downward()) || (da.downward() && db.upward());
    }
  }
  for (const Point& neighbor : neighbor_points) {
    const Direction d = direction_of({neighbor.x - tile_pos.x, neighbor.y - tile_pos.y});
    if (d.dx == 0 && d.dy == 0) continue;
    if (d.axis()) {
      for (const Placed& p : straight_half(d)) place(p);
    } else {
      diagonal_half(sink, left_top, d, sideways);
    }
  }
}

void OverworldRoadSpriteWrapper::draw_road(RoadPieceSink& sink, const std::vector<Point>& full_points) const {
  for_each_tile(full_points, [&](Point tile, std::span<const Point> neighbors) { draw_tile(sink, tile, neighbors); });
}

void OverworldRoadSpriteWrapper::draw_road(Surface& surface, const std::vector<Point>& full_points, Point origin) {
  for_each_tile(full_points,
                [&](Point tile, std::span<const Point> neighbors) { draw_tile(surface, tile, neighbors, origin); });
}

const Surface& OverworldRoadSpriteWrapper::rotate(RoadPiece piece, int angle) const {
  const int turn = ((angle / 90) % 4 + 4) % 4;
  return pieces_[static_cast<int>(piece)][turn];
}

void OverworldRoadSpriteWrapper::draw(Point pos, RoadPiece piece, Surface& surface, int angle) const {
  if (!has_image_) return;
  engine::blit(surface, rotate(piece, angle), pos);
}

}  // namespace qv
