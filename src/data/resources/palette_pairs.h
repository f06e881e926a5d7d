#pragma once
// The palette choices of a battle animation or effect: an ordered list of
// [palette name, palette nid] pairs, the first being the fallback.

#include <string>
#include <utility>
#include <vector>

#include "utilities/value.h"

namespace qv {

using PalettePairs = std::vector<std::pair<std::string, std::string>>;

// Reads [[name, palette nid], ...]; throws RecordError for another shape.
PalettePairs read_palette_pairs(const Value& stored);
Value save_palette_pairs(const PalettePairs& pairs);

}  // namespace qv
