#pragma once
// Two values stored as a two-element list [first, second], the form of the
// pair lists in project records (learned skills [level, skill nid],
// starting items [item nid, droppable], free fields [key, value], ...).

#include <utility>

#include "utilities/field_codec.h"
#include "utilities/record_error.h"

namespace qv {

template <typename A, typename B>
struct FieldCodec<std::pair<A, B>> {
  static Value save(const std::pair<A, B>& pair) {
    return Value::list({FieldCodec<A>::save(pair.first), FieldCodec<B>::save(pair.second)});
  }
  static std::pair<A, B> restore(const Value& stored) {
    if ((!stored.is_list() && !stored.is_tuple()) || stored.items().size() != 2)
      throw RecordError("expected a list of two elements");
    return {FieldCodec<A>::restore(stored.items()[0]), FieldCodec<B>::restore(stored.items()[1])};
  }
};

}  // namespace qv
