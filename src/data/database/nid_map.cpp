/*
 * Reads stat maps from either stored form, leaving maps to the codec.
 */
#include "data/database/nid_map.h"

namespace qv {

StatMap restore_stat_map(const Value& stored) {
  if (stored.is_none()) return {};
  if (!stored.is_list() && !stored.is_tuple()) return FieldCodec<StatMap>::restore(stored);
  StatMap map;
  for (const Value& pair : stored.items()) {
    if ((!pair.is_list() && !pair.is_tuple()) || pair.items().size() != 2 || !pair.items()[0].is_string())
      throw RecordError("expected a map or a list of [stat nid, value] pairs");
    // A repeated nid keeps its first place but takes the last value: HP 20, then HP 25, gives 25.
    map.set(pair.items()[0].as_string(), FieldCodec<int>::restore(pair.items()[1]));
  }
  return map;
}

}  // namespace qv
