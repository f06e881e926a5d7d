/*
 * Converts overworld roads between points, text keys and stored values. A road's key is made from
 * its two end points by points_to_key() and taken apart again by string_to_tuples(). Saving and
 * restoring carry the keys as plain text, without parsing them.
 */
#include "data/database/overworld.h"

#include <fmt/format.h>

#include <charconv>

#include "utilities/field_codec.h"
#include "utilities/record_error.h"

namespace qv {

namespace {

std::string point_text(Point p) { return fmt::format("({}, {})", p.x, p.y); }

// "(x, y)" back to a point; the sign of a negative number cannot be told
// from the separator, so road points are never negative.
Point parse_point(std::string_view text) {
  // Strips the brackets and spaces around a number, because std::from_chars skips no leading
  // space.
  auto trim = [](std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '(')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == ')')) s.remove_suffix(1);
    return s;
  };
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) throw RecordError(fmt::format("road point {} is no (x, y)", text));
  auto number = [&](std::string_view s) {
    s = trim(s);
    int out = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The end check refuses trailing text: "12a" parses as 12 but stops before the "a". Empty and
    // overflowing numbers fail through the error code.
    if (ec != std::errc() || end != s.data() + s.size())
      throw RecordError(fmt::format("road point {} is no (x, y)", text));
    return out;
  };
  return Point{number(text.substr(0, comma)), number(text.substr(comma + 1))};
}

}  // namespace

std::string OverworldPrefab::points_to_key(Point p1, Point p2) {
  // Ordering the points gives a road one key whichever end is named first, in the form "(1, 2)-(3,
  // 4)".
  if (p2 < p1) std::swap(p1, p2);
  return point_text(p1) + "-" + point_text(p2);
}

std::pair<Point, Point> OverworldPrefab::string_to_tuples(const std::string& key) {
  const std::size_t dash = key.find('-');
  if (dash == std::string::npos) throw RecordError(fmt::format("road key {} has no \"-\"", key));
  // Splits at the first dash, so "(1, 2)-(3, 4)" yields the points (1, 2) and (3, 4).
  return {parse_point(std::string_view(key).substr(0, dash)), parse_point(std::string_view(key).substr(dash + 1))};
}

Value OverworldPrefab::save_map_paths(const MapPaths& paths) {
  ValueDict out;
  out.entries.reserve(paths.size());
  for (const auto& [key, points] : paths) out.entries.emplace_back(Value(key), FieldCodec<std::vector<Point>>::save(points));
  return Value(std::move(out));
}

MapPaths OverworldPrefab::restore_map_paths(const Value& stored) {
  if (!stored.is_dict()) throw RecordError("expected a map from road key to points");
  MapPaths paths;
  for (const auto& [key, points] : stored.as_dict().entries) {
    if (!key.is_string()) throw RecordError("a road key is no text");
    try {
      // Roads keep their stored order, and a repeated key is kept as a further entry.
      paths.emplace_back(key.as_string(), FieldCodec<std::vector<Point>>::restore(points));
    } catch (const RecordError& error) {
      throw error.within("road " + key.as_string());
    }
  }
  return paths;
}

}  // namespace qv
