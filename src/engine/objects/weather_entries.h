#pragma once
// The weather list of a tilemap: one (name, position) entry per particle
// system over the map, the position a tile for the tile effects and
// nothing for the map-wide kinds. The map presentation gives each entry
// its particles by name; the list itself is what saves keep.

#include <optional>
#include <string_view>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

// The entry of the named system for a map of width x height tiles, as
// `make_weather_entry` makes it: nothing for a name no system has, or for a
// tile effect ("event_tile", "switch_tile", "fire_pillar") without a tile.
std::optional<Value> make_weather_entry(std::string_view nid, int width, int height,
                                   std::optional<Point> position = std::nullopt);

// Whether the entry is the system of that name at that position (an older
// save's bare name counts as a system without a position).
bool weather_entry_is(const Value& entry, std::string_view nid, const std::optional<Point>& position);

}  // namespace qv
