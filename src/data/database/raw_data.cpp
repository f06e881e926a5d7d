/*
 * Turns a stored table into a record and a record into the value its readers get, by the table's
 * dtype. Restoring settles the columns first, then lays each stored row over a blank row of those
 * columns and gives it a nid if it has none. The "list" form later uses that nid as the row's key.
 */
#include "data/database/raw_data.h"

#include <algorithm>

#include "utilities/logging.h"
#include "utilities/record_error.h"
#include "utilities/text_utils.h"

namespace qv {

namespace {

// A nid that is not text is returned in its text form, so a stored 5 counts as "5"; the row itself
// keeps the 5.
std::string row_nid(const Value& row) {
  const Value* nid = row.find(Value("nid"));
  if (!nid || nid->is_none()) return {};
  return nid->is_string() ? nid->as_string() : nid->str();
}

}  // namespace

Value RawDataPrefab::value() const {
  if (dtype == "str") return Value(svalue);
  if (dtype == "kv") {
    Value map = Value::dict();
    // Anything that is not a pair of exactly two items is skipped without a warning.
    if (kvvalue.is_sequence())
      for (const Value& pair : kvvalue.items())
        if (pair.is_sequence() && pair.items().size() == 2) map.set_item(pair.items()[0], pair.items()[1]);
    return map;
  }
  if (dtype == "list") {
    Value rows = Value::dict();
    for (const Value& row : lovalue) {
      const Value nid = row.get(Value("nid"));
      // The first row of a nid wins; later ones are left out of the value but stay in lovalue.
      if (rows.contains(nid)) {
        QV_WARNING("{} already present in data", nid.str());
        continue;
      }
      rows.set_item(nid, row);
    }
    return rows;
  }
  return Value("");
}

RawDataPrefab RawDataPrefab::restore(const Value& saved) {
  RawDataPrefab record = Prefab<RawDataPrefab>::restore(saved);
  if (std::find(record.oattrs.begin(), record.oattrs.end(), "nid") == record.oattrs.end())
    record.oattrs.insert(record.oattrs.begin(), "nid");

  const Value* stored_rows = saved.find(Value("lovalue"));
  // Absent or null rows leave the table with no rows, which is no error.
  if (!stored_rows || stored_rows->is_none()) return record;
  if (!stored_rows->is_sequence()) throw RecordError("field \"lovalue\": expected a list");
  std::vector<std::string> nids;
  for (const Value& stored : stored_rows->items()) {
    if (!stored.is_dict()) throw RecordError("field \"lovalue\": expected a list of maps");
    Value row = Value::dict();
    // Setting the columns to null first gives the row every column, in column order; stored keys
    // that are not columns are kept as well.
    for (const std::string& column : record.oattrs) row.set_item(Value(column), Value());
    for (const auto& [key, value] : stored.as_dict().entries) row.set_item(key, value);
    std::string nid = row_nid(row);
    if (nid.empty()) {
      nid = get_next_generic_nid("key", nids);
      row.set_item(Value("nid"), Value(nid));
    }
    // Collected so that a nid made for a later row can avoid those already met.
    nids.push_back(nid);
    record.lovalue.push_back(std::move(row));
  }
  return record;
}

Value RawDataCatalog::get(std::string_view nid, const Value& fallback) const {
  // The base class is named because this class's own get hides its lookup.
  const RawDataPrefab* record = Data<RawDataPrefab>::get(nid);
  return record ? record->value() : fallback;
}

const RawDataPrefab* RawDataCatalog::get_prefab(std::string_view nid, const RawDataPrefab* fallback) const {
  const RawDataPrefab* record = Data<RawDataPrefab>::get(nid);
  return record ? record : fallback;
}

}  // namespace qv
