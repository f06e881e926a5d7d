#pragma once
// Region: a named rectangle of tiles on a level's map with a kind and one
// kind-specific value (`sub_nid`): event spots, status areas, formation
// tiles, fog and vision areas, terrain overrides, indicators. A level record
// holds the regions its level starts with.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "utilities/prefab.h"
#include "utilities/text_enum.h"
#include "utilities/types.h"

namespace qv {

enum class RegionType { NORMAL, STATUS, EVENT, FORMATION, FOG, VISION, TERRAIN, INDICATOR };

template <>
struct TextEnumTraits<RegionType> {
  static constexpr std::string_view type_name = "RegionType";
  static constexpr TextEnumEntry<RegionType> entries[] = {
      QV_ENUM_ENTRY(RegionType, NORMAL, "normal"),       QV_ENUM_ENTRY(RegionType, STATUS, "status"),
      QV_ENUM_ENTRY(RegionType, EVENT, "event"),         QV_ENUM_ENTRY(RegionType, FORMATION, "formation"),
      QV_ENUM_ENTRY(RegionType, FOG, "fog"),             QV_ENUM_ENTRY(RegionType, VISION, "vision"),
      QV_ENUM_ENTRY(RegionType, TERRAIN, "terrain"),     QV_ENUM_ENTRY(RegionType, INDICATOR, "indicator"),
  };
};

struct Region : Prefab<Region> {
  std::string nid = "placeholder";
  RegionType region_type = RegionType::NORMAL;
  std::optional<Point> position;  // the top-left tile; none: not on the map
  Point size{1, 1};               // width (x) and height (y) in tiles
  std::optional<std::string> sub_nid;
  std::optional<std::string> highlight;
  std::string condition = "True";
  std::optional<int> time_left;  // turns left; none: permanent
  bool only_once = false;
  bool interrupt_move = false;
  bool hide_time = false;

  Region() = default;
  explicit Region(std::string nid_) : nid(std::move(nid_)) {}

  // The stored map must name a kind. The former kind "time" is read as a
  // normal region whose `sub_nid` held the turns left.
  static Region restore(const Value& saved);
  // Turns left as stored: a whole number or its text; none when absent or
  // null. Anything else is refused (RecordError).
  static std::optional<int> read_turns_left(const Value& stored);

  int area() const { return size.x * size.y; }
  // Position plus half the size, halves cut off; none without a position.
  std::optional<Point> center() const;
  // Position plus half the size as fractions; none without a position.
  std::optional<std::pair<double, double>> draw_center() const;
  bool contains(Point pos) const;
  // Every tile of the rectangle, x outer and y inner.
  std::vector<Point> get_all_positions() const;

  static constexpr auto fields() {
    return std::tuple{field("nid", &Region::nid),
                      field("region_type", &Region::region_type),
                      field("position", &Region::position),
                      field("size", &Region::size),
                      field("sub_nid", &Region::sub_nid),
                      field("highlight", &Region::highlight),
                      field("condition", &Region::condition),
                      field("time_left", &Region::time_left).restore_with(&Region::read_turns_left),
                      field("only_once", &Region::only_once),
                      field("interrupt_move", &Region::interrupt_move),
                      field("hide_time", &Region::hide_time)};
  }
};

}  // namespace qv
