/*
 * Fills a cache of two entries through get_or_compute and counts the computations, which tells a
 * stored result from a recomputed one.
 */
#include "utilities/lru_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TEST(LruCacheTest, ComputesOnceAndForgetsTheLeastRecentlyUsed) {
  LruCache<int, std::string> cache(2);
  int computed = 0;
  const auto get = [&](int key) {
    return cache.get_or_compute(key, [&] {
      ++computed;
      return std::to_string(key);
    });
  };
  EXPECT_EQ(get(1), "1");
  EXPECT_EQ(get(2), "2");
  EXPECT_EQ(get(1), "1");  // 1 is now the most recently used
  EXPECT_EQ(computed, 2);
  get(3);  // drops 2
  EXPECT_TRUE(cache.contains(1));
  EXPECT_FALSE(cache.contains(2));
  EXPECT_TRUE(cache.contains(3));
  EXPECT_EQ(cache.size(), 2u);
  get(2);
  // Keys 1, 2 and 3 cost one computation each, and the dropped 2 a second one.
  EXPECT_EQ(computed, 4);
  EXPECT_FALSE(cache.contains(1));
}

}  // namespace
}  // namespace qv
