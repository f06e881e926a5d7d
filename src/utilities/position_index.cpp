#include "utilities/position_index.h"

namespace qv {

void PositionIndex::place(const Slot& slot) {
  std::size_t i = slot.hash & mask();
  while (slots_[i].position_plus_one != 0) i = (i + 1) & mask();
  slots_[i] = slot;
}

void PositionIndex::grow_to(std::size_t slot_count) {
  // The new table is made before the old one is let go, so an index that
  // cannot grow still finds every key it holds.
  std::vector<Slot> grown(slot_count);
  grown.swap(slots_);
  for (const Slot& slot : grown)
    if (slot.position_plus_one != 0) place(slot);
}

void PositionIndex::reserve(std::size_t count) {
  std::size_t size = slots_.empty() ? 32 : slots_.size();
  while (count * 2 > size) size *= 2;
  if (size != slots_.size()) grow_to(size);
}

void PositionIndex::insert(std::size_t hash, std::size_t position) {
  if ((count_ + 1) * 2 > slots_.size()) grow_to(slots_.empty() ? 32 : slots_.size() * 2);
  place(Slot{short_hash(hash), static_cast<std::uint32_t>(position + 1)});
  ++count_;
  ++covered_;
}

void PositionIndex::clear() {
  slots_.clear();
  count_ = 0;
  covered_ = 0;
}

}  // namespace qv
