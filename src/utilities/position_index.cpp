#include "utilities/position_index.h"

namespace qv {

void PositionIndex::place(const Slot& slot) {
  std::size_t i = slot.hash & mask();
  while (slots_[i].position_plus_one != 0) i = (i + 1) & mask();
  slots_[i] = slot;
}

void PositionIndex::insert(std::size_t hash, std::size_t position) {
  if ((count_ + 1) * 2 > slots_.size()) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 32 : old.size() * 2, Slot{});
    for (const Slot& slot : old)
      if (slot.position_plus_one != 0) place(slot);
  }
  place(Slot{hash, static_cast<std::uint32_t>(position + 1)});
  ++count_;
  ++covered_;
}

void PositionIndex::clear() {
  slots_.clear();
  count_ = 0;
  covered_ = 0;
}

}  // namespace qv
