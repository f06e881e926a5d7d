#pragma once
// NidIndex<Ptr>: the nid index of a keyed list (Data). Each entry holds a
// nid, the record it points to and when the nid was first indexed.
//
// The entries sit in one flat array. While there are few of them (the
// components of an item or skill, most often) a look-up compares the nids
// one by one, which costs less than hashing them, and indexing a record
// allocates nothing once the array has room. Past kLinearLimit entries a
// table of slots (open addressing with linear probing, at most half full)
// finds them by hash instead, as a large catalog needs.
//
// The array is in no particular order: erasing moves the last entry into
// the freed place. `order` is what tells which nid came first.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

template <typename Ptr>
class NidIndex {
 public:
  struct Entry {
    std::string nid;
    Ptr record;
    // When the nid was first indexed; re-pointing a nid keeps it.
    std::uint64_t order = 0;
    // The nid's hash, kept only while the slot table is in use.
    std::size_t hash = 0;
  };

  // Up to this many entries a look-up is a plain scan.
  static constexpr std::size_t kLinearLimit = 16;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  Entry* find(std::string_view nid) { return position_of(nid, hashed() ? hash_of(nid) : 0); }
  const Entry* find(std::string_view nid) const {
    return const_cast<NidIndex*>(this)->position_of(nid, hashed() ? hash_of(nid) : 0);
  }

  // Points the nid at the record. A nid already indexed keeps its entry and
  // its order; a new one is indexed after all others.
  void put(std::string_view nid, Ptr record) {
    const std::size_t hash = hashed() ? hash_of(nid) : 0;
    if (Entry* found = position_of(nid, hash)) {
      found->record = std::move(record);
      return;
    }
    entries_.push_back(Entry{std::string(nid), std::move(record), next_order_++, hash});
    if (hashed()) {
      if (entries_.size() * 2 > slots_.size())
        rebuild_slots(slots_.size() * 2);
      else
        place(entries_.size() - 1);
    } else if (entries_.size() > kLinearLimit) {
      rebuild_slots(table_size_for(entries_.size()));
    }
  }

  // Erases the entry (one of this index's own).
  void erase(Entry* entry) {
    const std::size_t position = static_cast<std::size_t>(entry - entries_.data());
    const std::size_t last = entries_.size() - 1;
    if (hashed()) {
      free_slot(slot_holding(position));
      if (position != last) slots_[slot_holding(last)] = static_cast<std::uint32_t>(position + 1);
    }
    if (position != last) entries_[position] = std::move(entries_[last]);
    entries_.pop_back();
  }

  // Forgets every entry; orders start again from 0.
  void clear() {
    entries_.clear();
    slots_.clear();
    next_order_ = 0;
  }

  // Makes room for `count` entries, so that indexing that many rehashes
  // at most once.
  void reserve(std::size_t count) {
    entries_.reserve(count);
    if (count > kLinearLimit && table_size_for(count) > slots_.size()) rebuild_slots(table_size_for(count));
  }

 private:
  bool hashed() const { return !slots_.empty(); }
  static std::size_t hash_of(std::string_view nid) { return std::hash<std::string_view>{}(nid); }
  std::size_t mask() const { return slots_.size() - 1; }

  static std::size_t table_size_for(std::size_t count) {
    std::size_t size = 64;
    while (size < count * 2) size *= 2;
    return size;
  }

  // The entry of the nid, or null; `hash` is the nid's hash when hashed().
  Entry* position_of(std::string_view nid, std::size_t hash) {
    if (!hashed()) {
      for (Entry& entry : entries_)
        if (entry.nid.size() == nid.size() && std::string_view(entry.nid) == nid) return &entry;
      return nullptr;
    }
    for (std::size_t slot = hash & mask();; slot = (slot + 1) & mask()) {
      const std::uint32_t held = slots_[slot];
      if (held == 0) return nullptr;
      Entry& entry = entries_[held - 1];
      if (entry.hash == hash && std::string_view(entry.nid) == nid) return &entry;
    }
  }

  // Puts the entry at `position` into the first free slot of its run.
  void place(std::size_t position) {
    std::size_t slot = entries_[position].hash & mask();
    while (slots_[slot] != 0) slot = (slot + 1) & mask();
    slots_[slot] = static_cast<std::uint32_t>(position + 1);
  }

  void rebuild_slots(std::size_t size) {
    const bool had_hashes = hashed();
    slots_.assign(size, 0);
    for (std::size_t position = 0; position < entries_.size(); ++position) {
      if (!had_hashes) entries_[position].hash = hash_of(entries_[position].nid);
      place(position);
    }
  }

  std::size_t slot_holding(std::size_t position) const {
    std::size_t slot = entries_[position].hash & mask();
    while (slots_[slot] != position + 1) slot = (slot + 1) & mask();
    return slot;
  }

  // Empties a slot, moving later entries of the same run back so that no
  // probe stops early at the gap.
  void free_slot(std::size_t gap) {
    for (std::size_t next = (gap + 1) & mask(); slots_[next] != 0; next = (next + 1) & mask()) {
      const std::size_t home = entries_[slots_[next] - 1].hash & mask();
      // An entry whose home lies cyclically in (gap, next] is still
      // reachable; any other moves into the gap.
      const bool stays = gap <= next ? (gap < home && home <= next) : (gap < home || home <= next);
      if (stays) continue;
      slots_[gap] = slots_[next];
      gap = next;
    }
    slots_[gap] = 0;
  }

  std::vector<Entry> entries_;
  // Entry position + 1 per slot, 0 for a free slot; empty while small.
  std::vector<std::uint32_t> slots_;
  std::uint64_t next_order_ = 0;
};

}  // namespace qv
