/*
 * Rebuilds a map icon from its manifest row through a nid reader that map sprites share; both
 * accept an object row, but save writes the bare text again.
 */
#include "data/resources/map_icon.h"

#include "data/resources/resource_values.h"
#include "utilities/record_error.h"

namespace qv {

std::string read_bare_nid_row(const Value& row) {
  if (row.is_string()) return row.as_string();
  if (row.is_dict()) {
    const Value* nid = row.find(Value("nid"));
    if (!nid) throw RecordError("field \"nid\": missing");
    try {
      return resource_values::read_text(*nid);
    } catch (const RecordError& error) {
      throw error.within("field \"nid\"");
    }
  }
  throw RecordError("expected a nid text, not " + row.repr());
}

MapIcon MapIcon::restore(const Value& row) {
  MapIcon icon;
  icon.nid = read_bare_nid_row(row);
  return icon;
}

}  // namespace qv
