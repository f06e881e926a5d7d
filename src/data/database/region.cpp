#include "data/database/region.h"

#include "utilities/record_error.h"

namespace qv {

namespace {
// The turns left of an older "time" region, stored in its sub_nid as a
// number or a number's text.
std::optional<int> turns_from_old_sub_nid(const Value* stored) {
  if (!stored || stored->is_none()) return std::nullopt;
  if (stored->is_int()) return static_cast<int>(stored->as_int());
  if (stored->is_string()) {
    try {
      std::size_t used = 0;
      const int turns = std::stoi(stored->as_string(), &used);
      if (used == stored->as_string().size()) return turns;
    } catch (const std::exception&) {
    }
  }
  throw RecordError("field \"sub_nid\": expected the turns left of a timed region");
}
}  // namespace

Region Region::restore(const Value& saved) {
  if (!saved.is_dict()) throw RecordError("expected a dict");
  const Value* kind = saved.find(Value("region_type"));
  if (!kind || kind->is_none()) throw RecordError("field \"region_type\": missing");
  if (kind->is_string() && kind->as_string() == "time") {
    Value adjusted = saved;
    adjusted.set_item(Value("region_type"), Value("normal"));
    adjusted.erase(Value("sub_nid"));
    Region region = Prefab<Region>::restore(adjusted);
    region.time_left = turns_from_old_sub_nid(saved.find(Value("sub_nid")));
    region.sub_nid.reset();
    return region;
  }
  return Prefab<Region>::restore(saved);
}

std::optional<Point> Region::center() const {
  if (!position) return std::nullopt;
  // Whole-number division as Python's // does (sizes are never negative).
  return Point{position->x + size.x / 2, position->y + size.y / 2};
}

std::optional<std::pair<double, double>> Region::draw_center() const {
  if (!position) return std::nullopt;
  return std::pair{position->x + size.x / 2.0, position->y + size.y / 2.0};
}

bool Region::contains(Point pos) const {
  if (!position) return false;
  return position->x <= pos.x && pos.x < position->x + size.x && position->y <= pos.y &&
         pos.y < position->y + size.y;
}

std::vector<Point> Region::get_all_positions() const {
  std::vector<Point> out;
  if (!position) return out;
  for (int x = position->x; x < position->x + size.x; ++x)
    for (int y = position->y; y < position->y + size.y; ++y) out.push_back(Point{x, y});
  return out;
}

}  // namespace qv
