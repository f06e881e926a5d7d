#pragma once
// RegionLookup: the game object's get_region_under_pos, memoised. It
// answers the first region of the current level, in level order, of the
// kind asked (any kind when none is given) that contains the tile, or null.
// The memo keeps the 128 most recently asked (tile, kind) pairs; the game's
// generic set-up and the actions that add or remove a region empty it
// through cache_clear.

#include <cstddef>
#include <memory>
#include <optional>

#include "data/database/region.h"
#include "utilities/lru_cache.h"
#include "utilities/types.h"

namespace qv {

class GameState;
struct RegionObject;

class RegionLookup {
 public:
  static constexpr std::size_t memo_capacity = 128;

  explicit RegionLookup(const GameState& game) : game_(game) {}
  RegionLookup(const RegionLookup&) = delete;
  RegionLookup& operator=(const RegionLookup&) = delete;

  // Null without a tile or without a current level.
  std::shared_ptr<RegionObject> operator()(std::optional<Point> pos,
                                           std::optional<RegionType> region_type = std::nullopt);
  void cache_clear() { memo_.clear(); }
  std::size_t memo_size() const { return memo_.size(); }

 private:
  struct Key {
    Point pos;
    int region_type;  // -1: any kind
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const noexcept {
      return std::hash<Point>{}(key.pos) * 31u + static_cast<std::size_t>(key.region_type + 1);
    }
  };

  const GameState& game_;
  LruCache<Key, std::shared_ptr<RegionObject>, KeyHash> memo_{memo_capacity};
};

}  // namespace qv
