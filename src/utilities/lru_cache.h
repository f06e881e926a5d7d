#pragma once
// LruCache: a memo of bounded size that forgets the least recently used
// entry first. Pure queries whose answers are worth keeping across frames
// (the UI layout's culling test) keep one.

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace qv {

template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
 public:
  // A capacity of 0 counts as 1.
  explicit LruCache(std::size_t capacity) : capacity_(capacity ? capacity : 1) { index_.reserve(capacity + 1); }

  // The value kept for the key, which becomes the most recently used; the
  // computed value, kept, when the key is new.
  template <class Compute>
  const Value& get_or_compute(const Key& key, Compute&& compute) {
    if (const auto found = index_.find(key); found != index_.end()) {
      entries_.splice(entries_.begin(), entries_, found->second);
      return found->second->second;
    }
    entries_.emplace_front(key, std::forward<Compute>(compute)());
    index_.emplace(key, entries_.begin());
    if (entries_.size() > capacity_) {
      index_.erase(entries_.back().first);
      entries_.pop_back();
    }
    return entries_.front().second;
  }

  bool contains(const Key& key) const { return index_.contains(key); }
  std::size_t size() const { return entries_.size(); }
  std::size_t capacity() const { return capacity_; }
  void clear() {
    index_.clear();
    entries_.clear();
  }

 private:
  using Entries = std::list<std::pair<Key, Value>>;

  std::size_t capacity_;
  Entries entries_;  // most recently used first
  std::unordered_map<Key, typename Entries::iterator, Hash> index_;
};

}  // namespace qv
