#pragma once
// The rules a save's or a level's units and regions are held to before a
// level is built from them: a unit off the map or on a tile another unit
// already holds is placed on the nearest free tile, as arriving units are;
// a region is clipped to the map and its radius bounded by it; a unit's
// faction or AI that the project does not have is dropped.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utilities/types.h"

namespace qv {

struct Region;

// The free tile of a width x height map nearest `wanted` (taken first onto
// the map): rings of growing distance around it, each walked as the
// target system walks them. Nothing when every tile is taken.
std::optional<Point> nearest_free_tile(Point wanted, int width, int height,
                                       const std::function<bool(Point)>& taken);

// Clips the region's rectangle to the map (a rectangle with no tile on it
// leaves the map: no position), makes its size at least one tile, and
// bounds a fog or vision radius by the map. Gives what was changed, or
// nothing when the region already fitted.
std::optional<std::string> fit_region_to_map(Region& region, int width, int height);

// One unit and the unit it carries, if any.
struct Carry {
  std::string carrier;
  std::optional<std::string> carried;
};

// The carries that cannot hold, by index, each with why ("carries itself";
// empty when the carried unit is among `gone`, dropped and reported
// already): a unit carrying itself, a unit not among `present`, a unit
// that carries it back (both then carry nobody), or a unit an earlier one
// carries. Each of them is to carry nobody.
std::vector<std::pair<std::size_t, std::string>> impossible_carries(const std::vector<Carry>& carries,
                                                                    const std::set<std::string>& present,
                                                                    const std::set<std::string>& gone = {});

// The unit fields that name a project record: "faction", "ai", "roam_ai".
inline constexpr const char* kUnitProjectReferences[] = {"faction", "ai", "roam_ai"};

// Why the unit field `field` (one of kUnitProjectReferences) holding `nid`
// must be dropped ("names faction \"Pirates\", which the project does not
// have"), or nothing when the project has it.
std::optional<std::string> lost_project_reference(std::string_view field, const std::string& nid);

}  // namespace qv
