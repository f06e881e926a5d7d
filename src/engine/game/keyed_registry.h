#pragma once
// KeyedRegistry<Key, V>: values by key in insertion order, as the game's
// registries keep their objects. Storing under a key already present
// replaces the value in its place; look-ups are hashed.

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv {

template <typename Key, typename V, typename Hash = std::hash<Key>>
class KeyedRegistry {
 public:
  using Entry = std::pair<Key, V>;

  // Stores the value under the key; a key already present keeps its place.
  void put(const Key& key, V value) {
    const auto [found, added] = index_.try_emplace(key, entries_.size());
    if (!added) {
      entries_[found->second].second = std::move(value);
      return;
    }
    try {
      entries_.emplace_back(key, std::move(value));
    } catch (...) {
      index_.erase(found);
      throw;
    }
  }
  // Removes the key's entry; false when the key is absent.
  bool erase(const Key& key) {
    const auto found = index_.find(key);
    if (found == index_.end()) return false;
    const std::size_t position = found->second;
    index_.erase(found);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    for (auto& [_, index] : index_)
      if (index > position) --index;
    return true;
  }
  void clear() {
    entries_.clear();
    index_.clear();
  }

  // The value under the key, or null.
  const V* find(const Key& key) const {
    const auto found = index_.find(key);
    return found == index_.end() ? nullptr : &entries_[found->second].second;
  }
  bool contains(const Key& key) const { return index_.contains(key); }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // (key, value) pairs in insertion order.
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<Key, std::size_t, Hash> index_;
};

}  // namespace qv
