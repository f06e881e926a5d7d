/*
 * Splits a road's points into segments and sums their lengths.
 */
#include "engine/objects/overworld/road_object.h"

#include <cmath>

namespace qv {

RoadObject::RoadObject(NID nid_, std::vector<Point> points) : nid(std::move(nid_)), prefab(std::move(points)) {
  // Points (0,0), (3,4), (3,6) give 5 + 2 = 7. Later changes to prefab leave this sum as it was.
  for (const auto& [from, to] : get_segments(prefab)) tile_length_ += std::hypot(to.x - from.x, to.y - from.y);
}

std::vector<std::pair<Point, Point>> RoadObject::get_segments(const std::vector<Point>& points) {
  std::vector<std::pair<Point, Point>> segments;
  // For an empty list, size() - 1 would wrap around.
  if (points.size() < 2) return segments;
  segments.reserve(points.size() - 1);
  for (std::size_t i = 1; i < points.size(); ++i) segments.emplace_back(points[i - 1], points[i]);
  return segments;
}

}  // namespace qv
