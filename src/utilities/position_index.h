#pragma once
// PositionIndex: a hash index over the keys of an insertion-ordered run
// (the entries of a dict, the members of a set). It maps a key's hash to
// the key's position in the run; the run itself keeps the keys and their
// order, and a lookup confirms a candidate by comparing the real key.
//
// Open addressing with linear probing over a power-of-two table, kept at
// most half full, so a lookup or an insert costs O(1) on average. A slot
// is 4 bytes: the position (plus one, 0 marking an empty slot) in the low
// bits that address the table, and above them the same bits of the key's
// hash, which the slot's place does not already tell. Those bits settle
// almost every probe without reading the key, and the table stays small
// enough to keep its cache lines between the inserts of a growing dict.
// The keys' hashes are also kept in position order, for growing the table.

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
    const std::uint32_t tag = kept & ~mask_;
    for (std::uint32_t i = kept & mask_; slots_[i] != 0; i = (i + 1) & mask_) {
      const std::uint32_t slot = slots_[i];
      if ((slot & ~mask_) == tag && matches((slot & mask_) - 1)) return (slot & mask_) - 1;
    }
    return npos;
  }

  // Records the next position of the run for a key the index does not
  // hold yet.
  void insert(std::size_t hash, std::size_t position);
  // Makes room for `count` keys at once, so filling the index with them
  // never grows it step by step.
  void reserve(std::size_t count);
  // Passes over the next position of the run (a key held already).
  void skip() {
    hashes_.push_back(0);  // never read: the position has no slot
  }
  void clear();
  // How many positions of the run have been inserted or passed over.
  std::size_t covered() const { return hashes_.size(); }

 private:
  static std::uint32_t short_hash(std::size_t hash) { return static_cast<std::uint32_t>(hash); }

  void place(std::uint32_t hash, std::uint32_t position_plus_one);
  std::size_t slots_for(std::size_t positions) const;
  void grow_to(std::size_t slot_count);

  std::vector<std::uint32_t> slots_;
  std::vector<std::uint32_t> hashes_;  // the short hash of each covered position
  std::uint32_t mask_ = 0;             // slots_.size() - 1
};

}  // namespace qv
