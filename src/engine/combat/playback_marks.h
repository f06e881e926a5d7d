#pragma once
// The strike marks of a combat's records: who struck whom with what, and
// how it went. Weapon and level experience are counted from them.

#include <vector>

#include "engine/combat/playback.h"

namespace qv {

// The field's item, or null (a missing item is held as none).
ItemObject* playback_item(const PlaybackBrush& record, std::string_view name = "item");

// The hit and critical marks (and the misses when `misses` is set), in
// list order, whose striker is `unit` and whose item is `item`.
std::vector<const PlaybackBrush*> strike_marks(const PlaybackList& playback, const UnitObject* unit,
                                               const ItemObject* item, bool misses = true);

}  // namespace qv
