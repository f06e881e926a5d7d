#pragma once
// Shells of tiles at whole Manhattan distances from a tile. Sight, auras,
// threat displays and every range query draw on the same few distance sets,
// so the offsets of a distance set are computed once and kept in a memo of
// the 1024 most recently used sets; callers get a new set of tiles each time.

#include <cstddef>
#include <set>
#include <unordered_set>
#include <vector>

#include "utilities/types.h"

namespace qv {

// The tiles whose distance from (x, y) is one of `rng`; distance 0 gives
// (x, y) itself. No bounds are applied.
std::unordered_set<Point> find_manhattan_spheres(const std::set<int>& rng, int x, int y);

namespace manhattan_shells {

inline constexpr std::size_t memo_capacity = 1024;

// The offsets (dx, dy) of the distance set, from the memo.
const std::vector<Point>& offsets(const std::set<int>& rng);
// How many distance sets the memo holds now.
std::size_t memo_size();

}  // namespace manhattan_shells
}  // namespace qv
