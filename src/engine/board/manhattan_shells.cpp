/*
 * Builds the offsets around (0, 0) for a set of distances, keeps them in a shared memo and shifts
 * them onto a tile on request. Since the offsets do not depend on the tile, one entry serves the
 * whole map.
 */
#include "engine/board/manhattan_shells.h"

#include <cstdlib>

#include "utilities/lru_cache.h"

namespace qv {
namespace {

// A set iterates in ascending order, so equal distance sets hash alike however they were filled.
struct DistanceSetHash {
  std::size_t operator()(const std::set<int>& rng) const noexcept {
    std::size_t h = rng.size();
    for (int r : rng) h = h * 1000003u ^ static_cast<std::size_t>(r);
    return h;
  }
};

using ShellMemo = LruCache<std::set<int>, std::vector<Point>, DistanceSetHash>;

ShellMemo& memo() {
  static ShellMemo shells(manhattan_shells::memo_capacity);
  return shells;
}

// At distance r: for every i from -r to r, (i, r - |i|) and (i, -(r - |i|)),
// each offset once.
std::vector<Point> compute_offsets(const std::set<int>& rng) {
  // At i = -r and i = r the rest is 0 and both points coincide, so distance 1 yields four offsets
  // from six candidates.
  std::unordered_set<Point> seen;
  std::vector<Point> out;
  for (int r : rng) {
    if (r < 0) continue;
    for (int i = -r; i <= r; ++i) {
      const int rest = r - std::abs(i);
      for (const Point offset : {Point{i, rest}, Point{i, -rest}})
        if (seen.insert(offset).second) out.push_back(offset);
    }
  }
  return out;
}

}  // namespace

namespace manhattan_shells {

const std::vector<Point>& offsets(const std::set<int>& rng) {
  return memo().get_or_compute(rng, [&] { return compute_offsets(rng); });
}

std::size_t memo_size() { return memo().size(); }

}  // namespace manhattan_shells

std::unordered_set<Point> find_manhattan_spheres(const std::set<int>& rng, int x, int y) {
  const std::vector<Point>& shape = manhattan_shells::offsets(rng);
  std::unordered_set<Point> tiles;
  tiles.reserve(shape.size());
  for (const Point offset : shape) tiles.insert(Point{x + offset.x, y + offset.y});
  return tiles;
}

}  // namespace qv
