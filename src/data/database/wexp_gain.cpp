/*
 * Converts weapon gains to and from stored values, accepting the older forms on reading. Bad
 * shapes throw RecordError.
 */
#include "data/database/wexp_gain.h"

#include "utilities/field_codec.h"
#include "utilities/record_error.h"

namespace qv {

// Three items are written in each case, with null for no cap; a cap of 0 is stored as 0 and stays
// distinct from none.
Value WexpGain::save() const { return Value::list({usable, wexp_gain, cap ? Value(*cap) : Value()}); }

WexpGain WexpGain::restore(const Value& stored) {
  if ((!stored.is_list() && !stored.is_tuple()) || stored.items().size() < 2 || stored.items().size() > 3)
    throw RecordError("expected [usable, wexp_gain, cap]");
  const auto& parts = stored.items();
  WexpGain gain;
  gain.usable = FieldCodec<bool>::restore(parts[0]);
  gain.wexp_gain = FieldCodec<int>::restore(parts[1]);
  // In the two-item form the cap keeps its default, none.
  if (parts.size() == 3) gain.cap = FieldCodec<std::optional<int>>::restore(parts[2]);
  return gain;
}

WexpGainMap restore_wexp_gain_map(const Value& stored) {
  if (stored.is_none()) throw RecordError("missing");
  // Whatever is not a list or tuple goes to the map codec, which reads the current form.
  if (!stored.is_list() && !stored.is_tuple()) return FieldCodec<WexpGainMap>::restore(stored);
  WexpGainMap map;
  for (const Value& triple : stored.items()) {
    if ((!triple.is_list() && !triple.is_tuple()) || triple.items().size() != 3 || !triple.items()[1].is_string())
      throw RecordError("expected a map or a list of [usable, weapon type nid, gain] triples");
    const auto& parts = triple.items();
    // The type nid sits in the middle and becomes the key: [true, "Sword", 31] sets Sword to
    // usable, 31 experience, no cap. The size and text checks above must come first, since this
    // line indexes all three parts.
    map.set(parts[1].as_string(), WexpGain{FieldCodec<bool>::restore(parts[0]), FieldCodec<int>::restore(parts[2]), std::nullopt});
  }
  return map;
}

}  // namespace qv
