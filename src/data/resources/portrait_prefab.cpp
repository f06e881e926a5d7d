/*
 * Turns a portrait's manifest dict into a record and back, with save writing the four keys that
 * restore reads. The path and the image are not part of the row.
 */
#include "data/resources/portrait_prefab.h"

#include "data/resources/resource_values.h"
#include "utilities/record_error.h"

namespace qv {

namespace rv = resource_values;

PortraitPrefab PortraitPrefab::restore(const Value& row) {
  if (!row.is_dict()) throw RecordError("expected a dict");
  // read_field passes over a missing key silently, so the required field is checked here. The
  // offsets keep their initial values when absent or null.
  if (!row.find(Value("nid"))) throw RecordError("field \"nid\": missing");
  PortraitPrefab portrait;
  rv::read_field(row, "nid", [&](const Value& v) { portrait.nid = rv::read_text(v); });
  rv::read_field(row, "blinking_offset", [&](const Value& v) { portrait.blinking_offset = rv::read_point(v); });
  rv::read_field(row, "smiling_offset", [&](const Value& v) { portrait.smiling_offset = rv::read_point(v); });
  rv::read_field(row, "info_offset", [&](const Value& v) { portrait.info_offset = rv::read_int(v); });
  return portrait;
}

Value PortraitPrefab::save() const {
  return Value::dict({{"nid", nid},
                      {"blinking_offset", rv::save_point(blinking_offset)},
                      {"smiling_offset", rv::save_point(smiling_offset)},
                      {"info_offset", info_offset}});
}

}  // namespace qv
