#include "utilities/position_index.h"

#include <stdexcept>

namespace qv {

namespace {

// The largest table: a slot's position bits must stay below its 32 bits.
constexpr std::size_t kMaxSlots = std::size_t{1} << 31;

}  // namespace

void PositionIndex::place(std::uint32_t hash, std::uint32_t position_plus_one) {
  std::uint32_t i = hash & mask_;
  while (slots_[i] != 0) i = (i + 1) & mask_;
  slots_[i] = (hash & ~mask_) | position_plus_one;
}

void PositionIndex::grow_to(std::size_t slot_count) {
  if (slot_count > kMaxSlots) throw std::length_error("a dict or set holds too many keys to index");
  // The new table is made before the old one is let go, so an index that
  // cannot grow still finds every key it holds.
  std::vector<std::uint32_t> old(slot_count);
  old.swap(slots_);
  const std::uint32_t old_mask = mask_;
  mask_ = static_cast<std::uint32_t>(slot_count - 1);
  // The held slots are first packed to the front of the old table with no
  // branch on whether each is empty, then placed: in a large table which
  // slots are empty follows no pattern, and a branch on it mispredicts
  // about every other slot.
  std::size_t held = 0;
  for (std::size_t i = 0; i < old.size(); ++i) {
    const std::uint32_t slot = old[i];
    old[held] = slot;
    held += slot != 0;
  }
  for (std::size_t i = 0; i < held; ++i) {
    const std::uint32_t position_plus_one = old[i] & old_mask;
    place(hashes_[position_plus_one - 1], position_plus_one);
  }
}

std::size_t PositionIndex::slots_for(std::size_t positions) const {
  // Kept at most half full of positions, so a position plus one always
  // fits the bits that address the table.
  std::size_t size = slots_.empty() ? 32 : slots_.size();
  while (positions * 2 > size) size *= 2;
  return size;
}

void PositionIndex::reserve(std::size_t count) {
  if (const std::size_t size = slots_for(count); size != slots_.size()) grow_to(size);
  hashes_.reserve(count);
}

void PositionIndex::insert(std::size_t hash, std::size_t position) {
  if ((position + 1) * 2 > slots_.size()) grow_to(slots_for(position + 1));
  const std::uint32_t kept = short_hash(hash);
  if (position == hashes_.size()) {
    hashes_.push_back(kept);
  } else {
    if (position > hashes_.size()) hashes_.resize(position + 1);
    hashes_[position] = kept;
  }
  place(kept, static_cast<std::uint32_t>(position + 1));
}

void PositionIndex::clear() {
  slots_.clear();
  hashes_.clear();
  mask_ = 0;
}

}  // namespace qv
