/*
 * Converts a sound effect between its manifest row and its record. A second item that is missing
 * or not text leaves the tag unset without an error, and the path is never written.
 */
#include "data/resources/sfx_prefab.h"

#include "utilities/record_error.h"

namespace qv {

SFXPrefab SFXPrefab::restore(const Value& row) {
  if (!row.is_list() && !row.is_tuple()) throw RecordError("expected a list");
  const std::vector<Value>& items = row.items();
  if (items.empty() || !items[0].is_string()) throw RecordError("expected a text nid first");
  SFXPrefab sfx;
  sfx.nid = items[0].as_string();
  if (items.size() > 1 && items[1].is_string()) sfx.tag = items[1].as_string();
  return sfx;
}

Value SFXPrefab::save() const { return Value::list({Value(nid), tag ? Value(*tag) : Value()}); }

}  // namespace qv
