/*
 * Picks one tile from a fixed candidate list, by distance, by HP ratio, by list order, by
 * direction or by mouse position. The choosing methods share the public list and leave it
 * unchanged; only remove_target edits it. Each answers with nothing when the list is empty, and
 * the four direction methods run one common search that falls back on get_closest.
 */
#include "engine/map/selection_helper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/map_view_interfaces.h"
#include "utilities/constants.h"

namespace qv {
namespace {

int manhattan(Point a, Point b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// Direction choices never reach candidates this far away.
constexpr int FAR_AWAY = 100;
constexpr double NO_UNIT_RATIO = 9999;

}  // namespace

// Drops the first match only, so a tile listed twice stays a candidate once; a tile not in the
// list changes nothing.
void SelectionHelper::remove_target(Point pos) {
  const auto found = std::find(pos_list.begin(), pos_list.end(), pos);
  if (found != pos_list.end()) pos_list.erase(found);
}

std::optional<Point> SelectionHelper::get_closest(Point position) const {
  std::optional<Point> best;
  int best_distance = 0;
  for (const Point& candidate : pos_list) {
    const int distance = manhattan(candidate, position);
    // The first candidate is taken whatever its distance, so best_distance needs no meaningful
    // start value. The strict comparison keeps the earlier of two equally near tiles.
    if (!best || distance < best_distance) {
      best = candidate;
      best_distance = distance;
    }
  }
  return best;
}

std::optional<Point> SelectionHelper::get_least_hp(Point, const UnitHealthAt& health_at) const {
  std::optional<Point> best;
  double best_ratio = 0;
  for (const Point& candidate : pos_list) {
    double ratio = NO_UNIT_RATIO;
    if (const std::optional<TileUnitHealth> health = health_at ? health_at(candidate) : std::nullopt) {
      // The casts keep the fraction: 15 of 20 HP gives 0.75, where integer division would give 0.
      // The test on max_hp avoids dividing by zero.
      ratio = health->max_hp > 0 ? double(health->hp) / double(health->max_hp) : 0.0;
    }
    if (!best || ratio < best_ratio) {
      best = candidate;
      best_ratio = ratio;
    }
  }
  return best;
}

std::optional<Point> SelectionHelper::get_next(Point position) const {
  if (pos_list.empty()) return std::nullopt;
  const auto found = std::find(pos_list.begin(), pos_list.end(), position);
  // With candidates A, B, C, both C and a position outside the list lead to A. The end test must
  // come first, as std::next may not step past the end.
  if (found == pos_list.end() || std::next(found) == pos_list.end()) return pos_list.front();
  return *std::next(found);
}

// A tile passes on one coordinate alone: going up from (5, 5), both (9, 4) and (5, 1) qualify, and
// (5, 1) wins with distance 4 against 5. Tiles at distance 100 or more are passed over.
template <class InDirection>
std::optional<Point> SelectionHelper::get_in_direction(Point position, InDirection in_direction) const {
  std::optional<Point> best;
  int best_distance = FAR_AWAY;
  for (const Point& candidate : pos_list) {
    if (!in_direction(candidate)) continue;
    const int distance = manhattan(candidate, position);
    if (distance < best_distance) {
      best = candidate;
      best_distance = distance;
    }
  }
  // With no match, the nearest tile on any side is used, and this fallback has no distance limit.
  return best ? best : get_closest(position);
}

std::optional<Point> SelectionHelper::get_up(Point p) const {
  return get_in_direction(p, [p](Point c) { return c.y < p.y; });
}
std::optional<Point> SelectionHelper::get_down(Point p) const {
  return get_in_direction(p, [p](Point c) { return c.y > p.y; });
}
std::optional<Point> SelectionHelper::get_left(Point p) const {
  return get_in_direction(p, [p](Point c) { return c.x < p.x; });
}
std::optional<Point> SelectionHelper::get_right(Point p) const {
  return get_in_direction(p, [p](Point c) { return c.x > p.x; });
}

std::optional<Point> SelectionHelper::handle_mouse(std::optional<engine::Point> mouse_position,
                                                   const MapCamera& camera) const {
  if (!mouse_position) return std::nullopt;
  // Pixels become tiles and the camera's position, in tiles, is added before the cast drops the
  // fraction.
  const Point tile{static_cast<int>(mouse_position->x / TILEWIDTH + camera.get_x()),
                   static_cast<int>(mouse_position->y / TILEHEIGHT + camera.get_y())};
  if (std::find(pos_list.begin(), pos_list.end(), tile) == pos_list.end()) return std::nullopt;
  return tile;
}

}  // namespace qv
