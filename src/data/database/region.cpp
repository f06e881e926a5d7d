/*
 * Restores regions from their stored form and answers where they lie on the map. A region stored
 * with the type "time" is rewritten as a "normal" one, and its sub_nid becomes the turns left. The
 * position queries share one rule: a region without a position has no center, contains no tile and
 * lists none.
 */
#include "data/database/region.h"

#include "utilities/record_error.h"

namespace qv {

std::optional<int> Region::read_turns_left(const Value& stored) {
  if (stored.is_none()) return std::nullopt;
  if (stored.is_int()) return FieldCodec<int>::restore(stored);
  if (stored.is_string()) {
    try {
      std::size_t used = 0;
      const int turns = std::stoi(stored.as_string(), &used);
      // The whole text has to be the number: for "12a" stoi reads 12 but uses only 2 of 3
      // characters, so the error below is thrown. Text with no number, or one too large for an
      // int, throws inside stoi and ends at the same error.
      if (used == stored.as_string().size()) return turns;
    } catch (const std::exception&) {
    }
  }
  throw RecordError("expected the turns left as a whole number or its text");
}

Region Region::restore(const Value& saved) {
  if (!saved.is_dict()) throw RecordError("expected a dict");
  const Value* kind = saved.find(Value("region_type"));
  if (!kind || kind->is_none()) throw RecordError("field \"region_type\": missing");
  if (kind->is_string() && kind->as_string() == "time") {
    Value adjusted = saved;
    adjusted.set_item(Value("region_type"), Value("normal"));
    // Here sub_nid holds a turn count and not a nid, so it is taken out before the ordinary
    // restore can read it, and is read from the untouched `saved` below.
    adjusted.erase(Value("sub_nid"));
    Region region = Prefab<Region>::restore(adjusted);
    const Value* turns = saved.find(Value("sub_nid"));
    try {
      region.time_left = read_turns_left(turns ? *turns : Value());
    } catch (const RecordError& error) {
      // Rethrown with the field's name, since read_turns_left does not know which field it reads.
      throw RecordError(std::string("field \"sub_nid\": ") + error.what());
    }
    region.sub_nid.reset();
    return region;
  }
  return Prefab<Region>::restore(saved);
}

std::optional<Point> Region::center() const {
  // At (3, 4) with size 3 x 2 this gives the tile (4, 5), while draw_center gives (4.5, 5.0).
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
  // The far edges are excluded: from x 3 with width 3 the region covers 3, 4 and 5. A width or
  // height of 0 contains nothing.
  return position->x <= pos.x && pos.x < position->x + size.x && position->y <= pos.y &&
         pos.y < position->y + size.y;
}

std::vector<Point> Region::get_all_positions() const {
  std::vector<Point> out;
  if (!position) return out;
  // Tiles are listed column by column, with the same bounds as contains.
  for (int x = position->x; x < position->x + size.x; ++x)
    for (int y = position->y; y < position->y + size.y; ++y) out.push_back(Point{x, y});
  return out;
}

}  // namespace qv
