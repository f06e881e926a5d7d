#pragma once
// Whether one tile sees another across the board's opaque tiles: a line
// test with a pluggable opacity, a many-sources, many-destinations filter
// over the board, and a per-team check from the units' vantage points.
// Distances are Manhattan distances.

#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "utilities/types.h"

namespace qv {

class UnitObject;

// How a destination tile is classified while line_of_sight works.
enum class Visibility { Unknown = 0, Dark = 1, Lit = 2 };

// Whether the straight segment between the centres of `start` and `end`
// passes: a supercover walk visits every tile the segment touches and fails
// on the first opaque one. Where the segment runs exactly through a tile
// corner it fails only when both tiles beside that corner are opaque.
// Neither the start nor the end tile is ever tested, so a unit sees an
// opaque tile itself and sees out of one. Allocates nothing.
template <typename Opacity>
bool get_line(Point start, Point end, Opacity&& get_opacity) {
  if (start == end) return true;
  const auto blocks = [&](Point tile) { return tile != end && tile != start && get_opacity(tile); };
  const int dx = std::abs(end.x - start.x);
  const int dy = std::abs(end.y - start.y);
  const int xstep = end.x >= start.x ? 1 : -1;
  const int ystep = end.y >= start.y ? 1 : -1;
  const int ddx = 2 * dx;
  const int ddy = 2 * dy;
  int x = start.x;
  int y = start.y;
  if (ddx >= ddy) {
    int error = dx;
    int errorprev = dx;
    for (int i = 0; i < dx; ++i) {
      x += xstep;
      error += ddy;
      if (error > ddx) {
        y += ystep;
        error -= ddx;
        const Point side_a{x, y - ystep};
        const Point side_b{x - xstep, y};
        if (error + errorprev < ddx) {
          if (blocks(side_a)) return false;
        } else if (error + errorprev > ddx) {
          if (blocks(side_b)) return false;
        } else if (blocks(side_a) && blocks(side_b)) {
          return false;
        }
      }
      if (blocks(Point{x, y})) return false;
      errorprev = error;
    }
  } else {
    int error = dy;
    int errorprev = dy;
    for (int i = 0; i < dy; ++i) {
      y += ystep;
      error += ddx;
      if (error > ddy) {
        x += xstep;
        error -= ddy;
        const Point side_a{x - xstep, y};
        const Point side_b{x, y - ystep};
        if (error + errorprev < ddy) {
          if (blocks(side_a)) return false;
        } else if (error + errorprev > ddy) {
          if (blocks(side_b)) return false;
        } else if (blocks(side_a) && blocks(side_b)) {
          return false;
        }
      }
      if (blocks(Point{x, y})) return false;
      errorprev = error;
    }
  }
  return true;
}

// The destinations lit from some source within `max_range`, in the order of
// `dest_pos`, over the opacity of the game's board. A destination that is
// itself a source is always lit.
std::vector<Point> line_of_sight(const std::vector<Point>& source_pos, const std::vector<Point>& dest_pos,
                                 int max_range);

// The unit's `sight_range` skill bonus, 0 when its skills answer none.
int sight_bonus(UnitObject& unit);

// Whether some registered unit of `team` with a vantage point (unit nid to
// tile) sees `dest_pos`: it stands there, or the tile lies within
// `default_range` plus the unit's `sight_range` bonus and the line from the
// vantage point passes over the board's opacity.
bool simple_check(Point dest_pos, std::string_view team, int default_range,
                  const std::unordered_map<NID, Point>& fow_vantage_point);

}  // namespace qv
