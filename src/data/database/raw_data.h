#pragma once
// Raw data: free tables that scripts read. A table holds a text ("str"),
// key-value pairs ("kv") or rows with named columns ("list").

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "utilities/data.h"
#include "utilities/prefab.h"
#include "utilities/value.h"

namespace qv {

struct RawDataPrefab : Prefab<RawDataPrefab> {
  std::string nid;
  std::string dtype = "str";  // "str", "list" or "kv"
  std::string svalue;
  Value kvvalue = Value::list();            // [[key, value], ...]
  std::vector<std::string> oattrs{"nid"};   // the column names, "nid" first
  std::vector<Value> lovalue;               // rows: dicts from column name to value

  // "str": the text; "kv": a dict built from the pairs; "list": a dict from
  // row nid to row (the first row of a nid kept); any other: "".
  Value value() const;

  // The saved fields laid over the defaults; "nid" is put first in the
  // columns when missing, and each stored row becomes a row with every
  // column (null when the row lacks it); a row without a nid gets the next
  // free one from "key".
  static RawDataPrefab restore(const Value& saved);

  static constexpr auto fields() {
    return std::tuple{field("nid", &RawDataPrefab::nid),
                      field("dtype", &RawDataPrefab::dtype),
                      field("svalue", &RawDataPrefab::svalue),
                      field("kvvalue", &RawDataPrefab::kvvalue),
                      field("oattrs", &RawDataPrefab::oattrs),
                      // Rows need the columns first: restore builds them.
                      field("lovalue", &RawDataPrefab::lovalue).restore_with([](const Value&) {
                        return std::optional<std::vector<Value>>();
                      })};
  }
};

class RawDataCatalog : public Data<RawDataPrefab> {
 public:
  // The table's value, or the fallback when no table has that nid.
  Value get(std::string_view nid, const Value& fallback = Value()) const;
  // The table record, or the fallback.
  const RawDataPrefab* get_prefab(std::string_view nid, const RawDataPrefab* fallback = nullptr) const;
};

}  // namespace qv
