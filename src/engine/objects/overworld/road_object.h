#pragma once
// RoadObject: one road of an overworld, its points in stored order. The
// first and last points are the two nodes it joins, the rest its bends.

#include <utility>
#include <vector>

#include "utilities/types.h"

namespace qv {

class RoadObject {
 public:
  static RoadObject from_prefab(std::vector<Point> points, NID nid) { return RoadObject(std::move(nid), std::move(points)); }

  // Consecutive pairs (p0, p1), (p1, p2), ...; empty for fewer than two.
  static std::vector<std::pair<Point, Point>> get_segments(const std::vector<Point>& points);

  // The sum of the straight-line lengths of its segments, in tiles.
  double tile_length() const { return tile_length_; }

  NID nid;
  std::vector<Point> prefab;

 private:
  RoadObject(NID nid, std::vector<Point> points);

  double tile_length_ = 0;
};

}  // namespace qv
