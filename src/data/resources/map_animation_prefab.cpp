/*
 * Reads map animations from current and older manifest rows and saves them in the current form.
 * Restoring chooses between three layouts by the presence of "frame_times" and then by the content
 * of "speed". Saving writes every field, so a row from an older layout is read through the first
 * branch after one save.
 */
#include "data/resources/map_animation_prefab.h"

#include <fmt/format.h>

#include "data/resources/resource_values.h"
#include "utilities/errors.h"
#include "utilities/record_error.h"
#include "utilities/text_utils.h"

namespace qv {

namespace rv = resource_values;

namespace {

// Accepts a list of numbers or one text of numbers. A ValueError from parsing the text becomes a
// RecordError, the type the other field readers here throw.
std::vector<int> read_frame_counts(const Value& stored) {
  std::vector<int> counts;
  if (stored.is_sequence()) {
    for (const Value& count : stored.items()) counts.push_back(rv::read_int(count));
    return counts;
  }
  try {
    for (std::int64_t count : intify(rv::read_text(stored))) counts.push_back(static_cast<int>(count));
  } catch (const ValueError& error) {
    throw RecordError(error.what());
  }
  return counts;
}

}  // namespace

MapAnimationPrefab MapAnimationPrefab::restore(const Value& row) {
  if (!row.is_dict()) throw RecordError("expected a dict");
  if (!row.find(Value("nid"))) throw RecordError("field \"nid\": missing");
  MapAnimationPrefab anim;
  rv::read_field(row, "nid", [&](const Value& v) { anim.nid = rv::read_text(v); });
  rv::read_field(row, "frame_x", [&](const Value& v) { anim.frame_x = rv::read_int(v); });
  rv::read_field(row, "frame_y", [&](const Value& v) { anim.frame_y = rv::read_int(v); });
  rv::read_field(row, "num_frames", [&](const Value& v) { anim.num_frames = rv::read_int(v); });

  const Value speed = row.get(Value("speed"));
  const Value frame_times = row.get(Value("frame_times"));
  // Presence of "frame_times" decides first, because "speed" is then a plain duration and must not
  // be taken for a list of counts. A row with neither field keeps the defaults, 75 and {1}.
  if (!frame_times.is_none()) {
    rv::read_field(row, "speed", [&](const Value& v) { anim.speed = rv::read_int(v); });
    rv::read_field(row, "frame_times", [&](const Value& v) { anim.frame_times = read_frame_counts(v); });
    rv::read_field(row, "use_frame_time", [&](const Value& v) { anim.use_frame_time = rv::read_bool(v); });
  } else if (speed.is_int() || (speed.is_string() && is_int(speed.as_string()))) {
    rv::read_field(row, "speed", [&](const Value& v) {
      anim.speed = v.is_int() ? rv::read_int(v) : static_cast<int>(*text_detail::parse_int(v.as_string()));
    });
    // With speed 100 and num_frames 4 this gives {6, 6, 6, 6}. It relies on num_frames having been
    // read above; a negative count is raised to 0, as the cast would otherwise turn it into a huge
    // size.
    anim.frame_times.assign(static_cast<std::size_t>(std::max(anim.num_frames, 0)), anim.speed / 16);
    anim.use_frame_time = false;
  } else if (!speed.is_none()) {
    // An older row whose "speed" lists each frame's screen frames.
    anim.speed = 75;
    rv::read_field(row, "speed", [&](const Value& v) { anim.frame_times = read_frame_counts(v); });
    anim.use_frame_time = true;
  }
  return anim;
}

Value MapAnimationPrefab::save() const {
  return Value::dict({{"nid", nid},
                      {"frame_x", frame_x},
                      {"frame_y", frame_y},
                      {"num_frames", num_frames},
                      {"speed", speed},
                      {"frame_times", fmt::format("{}", fmt::join(frame_times, ","))},
                      {"use_frame_time", use_frame_time}});
}

}  // namespace qv
