/*
 * Converts palette choices between stored lists and string pairs, keeping their order and any
 * repeated names both ways.
 */
#include "data/resources/palette_pairs.h"

#include "utilities/record_error.h"

namespace qv {

PalettePairs read_palette_pairs(const Value& stored) {
  if (!stored.is_sequence()) throw RecordError("expected a list of [name, palette] pairs");
  PalettePairs pairs;
  for (const Value& pair : stored.items()) {
    // The size test comes before the indexing, so a short pair throws here. Entries after the
    // second are accepted and dropped.
    if (!pair.is_sequence() || pair.items().size() < 2 || !pair.items()[0].is_string() ||
        !pair.items()[1].is_string())
      throw RecordError("expected a [name, palette] pair, not " + pair.repr());
    pairs.emplace_back(pair.items()[0].as_string(), pair.items()[1].as_string());
  }
  return pairs;
}

Value save_palette_pairs(const PalettePairs& pairs) {
  std::vector<Value> saved;
  for (const auto& [name, palette_nid] : pairs) saved.push_back(Value::list({name, palette_nid}));
  return Value::list(std::move(saved));
}

}  // namespace qv
