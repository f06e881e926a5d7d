/*
 * Filters a combat's records down to the strikes of one unit with one item, matching both by
 * address.
 */
#include "engine/combat/playback_marks.h"

#include <memory>

namespace qv {

ItemObject* playback_item(const PlaybackBrush& record, std::string_view name) {
  const auto* held = std::get_if<std::shared_ptr<ItemObject>>(&record.field(name));
  return held ? held->get() : nullptr;
}

std::vector<const PlaybackBrush*> strike_marks(const PlaybackList& playback, const UnitObject* unit,
                                               const ItemObject* item, bool misses) {
  std::vector<const PlaybackBrush*> marks;
  for (const PlaybackBrush& record : playback) {
    const PlaybackKind kind = record.kind();
    const bool counted = kind == PlaybackKind::MarkHit || kind == PlaybackKind::MarkCrit ||
                         (misses && kind == PlaybackKind::MarkMiss);
    // The kind test comes first, since a field lookup throws on a kind without that field. A null
    // item matches the marks that hold no item.
    if (counted && record.unit("attacker") == unit && playback_item(record) == item) marks.push_back(&record);
  }
  return marks;
}

}  // namespace qv
