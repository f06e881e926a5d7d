#pragma once
// PositionIndex: a hash index over the keys of an insertion-ordered run
// (the entries of a dict, the members of a set). It maps a key's hash to
// the key's position in the run; the run itself keeps the keys and their
// order, and a lookup confirms a candidate by comparing the real key.
//
// Open addressing with linear probing over a power-of-two table, kept at
// most half full, so a lookup or an insert costs O(1) on average and a
// probe touches one small slot array. A slot keeps the low 32 bits of the
// hash and the position in 8 bytes: an index over millions of keys (the
// variables of a large save) stays a fraction of the run it indexes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv {

class PositionIndex {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // The position of the key with this hash for which `matches(position)`
  // holds, or npos.
  template <typename Matches>
  std::size_t find(std::size_t hash, Matches&& matches) const {
    if (slots_.empty()) return npos;
    const std::uint32_t kept = short_hash(hash);
    for (std::size_t i = kept & mask(); slots_[i].position_plus_one != 0; i = (i + 1) & mask())
      if (slots_[i].hash == kept && matches(slots_[i].position_plus_one - 1)) return slots_[i].position_plus_one - 1;
    return npos;
  }

  // Records the next position of the run for a key the index does not
  // hold yet.
  void insert(std::size_t hash, std::size_t position);
  // Makes room for `count` keys at once, so filling the index with them
  // never grows it step by step.
  void reserve(std::size_t count);
  // Passes over the next position of the run (a key held already).
  void skip() { ++covered_; }
  void clear();
  // How many positions of the run have been inserted or passed over.
  std::size_t covered() const { return covered_; }

 private:
  struct Slot {
    std::uint32_t hash = 0;               // the key's hash, low bits: skips most key comparisons
    std::uint32_t position_plus_one = 0;  // 0: empty slot
  };

  static std::uint32_t short_hash(std::size_t hash) { return static_cast<std::uint32_t>(hash); }

  std::size_t mask() const { return slots_.size() - 1; }
  void place(const Slot& slot);
  void grow_to(std::size_t slot_count);

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  std::size_t covered_ = 0;
};

}  // namespace qv
