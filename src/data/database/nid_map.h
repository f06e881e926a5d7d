#pragma once
// NidMap<V>: a map from record nid to a value that keeps its entries in
// stored order, as project files write their stat maps ({"HP": 20, ...})
// and weapon experience maps. Stored as a JSON object with text keys.

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utilities/field_codec.h"
#include "utilities/record_error.h"

namespace qv {

template <typename V>
class NidMap {
 public:
  using Entry = std::pair<std::string, V>;

  NidMap() = default;
  NidMap(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) set(entry.first, entry.second);
  }

  // The value of the nid, or null when absent.
  const V* find(std::string_view nid) const {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == nid; });
    return it == entries_.end() ? nullptr : &it->second;
  }
  V get(std::string_view nid, V fallback = V{}) const {
    const V* value = find(nid);
    return value ? *value : fallback;
  }
  bool contains(std::string_view nid) const { return find(nid) != nullptr; }
  // Sets the nid's value, keeping its place when present, appending it otherwise.
  void set(std::string nid, V value) {
    for (Entry& entry : entries_)
      if (entry.first == nid) {
        entry.second = std::move(value);
        return;
      }
    entries_.emplace_back(std::move(nid), std::move(value));
  }
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    for (const Entry& entry : entries_) out.push_back(entry.first);
    return out;
  }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  friend bool operator==(const NidMap&, const NidMap&) = default;

 private:
  std::vector<Entry> entries_;
};

template <typename V>
struct FieldCodec<NidMap<V>> {
  static Value save(const NidMap<V>& map) {
    ValueDict saved;
    for (const auto& [nid, value] : map) saved.entries.emplace_back(Value(nid), FieldCodec<V>::save(value));
    return Value(std::move(saved));
  }
  static NidMap<V> restore(const Value& stored) {
    if (!stored.is_dict()) throw RecordError("expected a map");
    NidMap<V> map;
    for (const auto& [key, value] : stored.as_dict().entries) {
      if (!key.is_string()) throw RecordError("expected text keys");
      try {
        map.set(key.as_string(), FieldCodec<V>::restore(value));
      } catch (const RecordError& error) {
        throw error.within("key \"" + key.as_string() + "\"");
      }
    }
    return map;
  }
};

// Stat nid to a whole number: bases, growths, caps, promotion gains.
using StatMap = NidMap<int>;

// A stat map as stored, or in the older form of a list of [stat nid, value]
// pairs; nothing gives an empty map.
StatMap restore_stat_map(const Value& stored);

}  // namespace qv
