#pragma once
// EpochMemo<Key, R>: the memo of one query whose computation is given at
// each call, with qvcached's rules (qvcached.h): up to 128 results, the
// least recently used dropped first, all of them dropped when the
// game-state epoch changes. For queries keyed by something cheaper than a
// Value tuple (a skill's uid, a unit's nid), called on the rules' hot path.

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

#include "engine/core/epoch.h"
#include "engine/core/qvcached.h"

namespace qv {

template <typename Key, typename R, typename Hash = std::hash<Key>>
class EpochMemo {
 public:
  explicit EpochMemo(std::size_t capacity = kQVCachedSize) : capacity_(capacity), seen_(epoch::get_state()) {}

  template <typename Compute>
  R get(const Key& key, Compute&& compute) {
    const EpochToken now = epoch::get_state();
    if (!(now == seen_)) {
      clear();
      seen_ = now;
    }
    if (const auto found = index_.find(key); found != index_.end()) {
      entries_.splice(entries_.begin(), entries_, found->second);
      return found->second->second;
    }
    R result = compute();
    // A nested call may have seen a newer epoch or stored this key already.
    if (seen_ == now && !index_.contains(key)) {
      entries_.emplace_front(key, result);
      index_.emplace(key, entries_.begin());
      if (entries_.size() > capacity_) {
        index_.erase(entries_.back().first);
        entries_.pop_back();
      }
    }
    return result;
  }

  void clear() {
    index_.clear();
    entries_.clear();
  }
  std::size_t size() const { return entries_.size(); }

 private:
  using Entries = std::list<std::pair<Key, R>>;
  std::size_t capacity_;
  EpochToken seen_;
  Entries entries_;
  std::unordered_map<Key, typename Entries::iterator, Hash> index_;
};

}  // namespace qv
