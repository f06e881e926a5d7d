#pragma once
// The rules a save's or a level's units and regions are held to before a
// level is built from them: a unit off the map or on a tile another unit
// already holds is placed on the nearest free tile, as arriving units are;
// a region is clipped to the map and its radius bounded by it; a unit's
// faction or AI that the project does not have is dropped; a saved unit's
// class, stats, level, experience and hit points are brought into their
// ranges.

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
class Value;

// One change a rule made to a saved record: the field and what was wrong
// and what it became.
struct FieldChange {
  std::string field;
  std::string what;
};

// The bounds a saved stat value is held to.
inline constexpr int kMaxStatValue = 1'000'000'000;
// Experience runs from 0 to one short of the next level.
inline constexpr int kMaxExp = 99;
// The stat the "hitpoints" equation reads.
inline constexpr const char* kHitPointStat = "HP";

// Brings a saved unit dictionary's values into their ranges, in this order:
// a class the project does not have becomes the class of the unit's own
// record (else the project's first class); in "stats", "growths",
// "growth_points" and "stat_cap_modifiers" a stat no catalog names is
// dropped; a missing HP stat takes the unit's base (its record's, else its
// class's, else 1); stats are held to 0..kMaxStatValue; the level to 1..the
// class's maximum level and the experience to 0..kMaxExp. Values of the
// wrong kind are left for the restore to refuse.
std::vector<FieldChange> fit_unit_values(Value& unit);

// Holds a saved unit's "current_hp" to 0..max_hp.
std::optional<FieldChange> fit_current_hp(Value& unit, int max_hp);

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

// What a record's restore changed of its saved dictionary: the record is
// restored and saved again, and each field that did not come back as it
// was is one change. A field the restore does not read is dropped; a field
// the save lacks takes the restore's default; a value the restore read as
// another comes back as that one. Field by field in the saved dictionary's
// order, then the fields added; none when the two agree (dicts compare in
// any key order).
std::vector<FieldChange> reload_differences(const Value& saved, const Value& reloaded);

}  // namespace qv
