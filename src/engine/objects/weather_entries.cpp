/*
 * Builds and compares the entries of a weather list. Both directions pass the position through
 * position_value(), so an entry made for a tile compares equal when asked about with that same
 * tile.
 */
#include "engine/objects/weather_entries.h"

#include <algorithm>
#include <array>

#include "utilities/logging.h"

namespace qv {

namespace {

constexpr std::array<std::string_view, 10> map_systems = {"rain", "snow",   "sand", "smoke", "light",
                                                          "purple", "dark", "fire", "night", "sunset"};
constexpr std::array<std::string_view, 3> tile_systems = {"event_tile", "switch_tile", "fire_pillar"};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view nid) {
  return std::find(names.begin(), names.end(), nid) != names.end();
}

Value position_value(const std::optional<Point>& position) {
  return position ? Value::tuple({Value(position->x), Value(position->y)}) : Value();
}

}  // namespace

// The map size plays no part in the result. A tile effect without a tile is refused with a
// warning, an unknown name without one, and a map-wide system keeps a position if given one.
std::optional<Value> make_weather_entry(std::string_view nid, int, int, std::optional<Point> position) {
  if (listed(tile_systems, nid)) {
    if (!position) {
      QV_WARNING("The tile effect {} needs a tile to stand on", nid);
      return std::nullopt;
    }
    return Value::tuple({Value(std::string(nid)), position_value(position)});
  }
  if (listed(map_systems, nid)) return Value::tuple({Value(std::string(nid)), position_value(position)});
  return std::nullopt;
}

bool weather_entry_is(const Value& entry, std::string_view nid, const std::optional<Point>& position) {
  // A bare name has no position, so "rain" matches only when none is asked for.
  if (entry.is_string()) return entry.as_string() == nid && !position;
  if (!entry.is_sequence() || entry.items().size() != 2) return false;
  const Value& name = entry.items()[0];
  return name.is_string() && name.as_string() == nid && entry.items()[1] == position_value(position);
}

}  // namespace qv
