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
  std::vector<Slot> old(slot_count);
  old.swap(slots_);
  // The held slots are first packed to the front of the old table with no
  // branch on whether each is empty, then placed: in a large table which
  // slots are empty follows no pattern, and a branch on it mispredicts
  // about every other slot.
  std::size_t held = 0;
  for (std::size_t i = 0; i < old.size(); ++i) {
    const Slot slot = old[i];
    old[held] = slot;
    held += slot.position_plus_one != 0;
  }
  for (std::size_t i = 0; i < held; ++i) place(old[i]);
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
