#pragma once
// Multiset: a counter in which a key is a member only while its count is
// above 0; a key counted down to 0 or below is no longer a member. Keys
// keep the order in which they were first counted, so iteration over the
// members is the same on every run.

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv {

template <typename K, typename Hash = std::hash<K>>
class Multiset {
 public:
  // The count of `key`; 0 for a key never counted.
  int count(const K& key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? 0 : counts_[it->second].second;
  }
  int operator[](const K& key) const { return count(key); }

  void set(const K& key, int n) { slot(key) = n; }
  void add(const K& key, int n = 1) { slot(key) += n; }
  void subtract(const K& key, int n = 1) { slot(key) -= n; }

  bool contains(const K& key) const { return count(key) > 0; }
  // The members (count above 0) in first-counted order.
  std::vector<K> members() const {
    std::vector<K> out;
    for (const auto& [key, n] : counts_)
      if (n > 0) out.push_back(key);
    return out;
  }
  // The number of members.
  std::size_t size() const {
    std::size_t n = 0;
    for (const auto& entry : counts_) n += entry.second > 0;
    return n;
  }
  bool empty() const { return size() == 0; }
  void clear() {
    counts_.clear();
    index_.clear();
  }

 private:
  int& slot(const K& key) {
    const auto [it, added] = index_.try_emplace(key, counts_.size());
    if (added) counts_.emplace_back(key, 0);
    return counts_[it->second].second;
  }

  std::vector<std::pair<K, int>> counts_;
  std::unordered_map<K, std::size_t, Hash> index_;
};

}  // namespace qv
