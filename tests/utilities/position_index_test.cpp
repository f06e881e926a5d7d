// The hash index of dicts, sets and the persistent records: every key is
// found at its own position however its hash collides with others, through
// every growth of the table, and with positions of the run passed over.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "utilities/position_index.h"
#include "utilities/value.h"

namespace qv {
namespace {

std::uint64_t mixed(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

TEST(PositionIndexTest, FindsEveryKeyThroughGrowthAndCollidingHashes) {
  struct Case {
    const char* name;
    std::size_t keys;
    std::uint64_t (*hash_of)(std::uint64_t key);
  };
  const Case cases[] = {
      {"spread hashes", 5000, [](std::uint64_t key) { return mixed(key); }},
      // One home slot for all, told apart by the bits above it.
      {"one home, other high bits", 3000, [](std::uint64_t key) { return mixed(key) << 24; }},
      // Equal low 32 bits: only the key comparison tells them apart.
      {"one short hash", 300, [](std::uint64_t key) { return (key << 32) | 0x5eedU; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint64_t> run;  // the keys, by position
    PositionIndex index;
    const auto find = [&](std::uint64_t key) {
      return index.find(static_cast<std::size_t>(c.hash_of(key)), [&](std::size_t at) { return run.at(at) == key; });
    };
    for (std::uint64_t key = 0; key < c.keys; ++key) {
      ASSERT_EQ(find(key), PositionIndex::npos) << "key " << key;
      index.insert(static_cast<std::size_t>(c.hash_of(key)), run.size());
      run.push_back(key);
      // Every key so far, checked at each size the table grows to.
      if ((key & (key + 1)) == 0)
        for (std::uint64_t held = 0; held <= key; ++held) ASSERT_EQ(find(held), held) << "after " << key;
    }
    for (std::uint64_t key = 0; key < c.keys; ++key) ASSERT_EQ(find(key), key);
    for (std::uint64_t key = c.keys; key < c.keys + 50; ++key) EXPECT_EQ(find(key), PositionIndex::npos);
    EXPECT_EQ(index.covered(), c.keys);

    const PositionIndex copy = index;
    index.clear();
    EXPECT_EQ(find(1), PositionIndex::npos);
    EXPECT_EQ(copy.find(static_cast<std::size_t>(c.hash_of(7)), [&](std::size_t at) { return run.at(at) == 7; }), 7u);
  }
}

// A run can hold far more positions than keys (repeated keys of a dict are
// passed over, records may be indexed from any position): each position
// must still fit its slot, however few keys the index holds.
TEST(PositionIndexTest, PositionsPassedOverStillFitTheirSlots) {
  PositionIndex index;
  std::vector<std::size_t> inserted;
  for (std::size_t position = 0; position < 3000; ++position) {
    if (position % 37 == 0) {
      index.insert(static_cast<std::size_t>(mixed(position)), position);
      inserted.push_back(position);
    } else {
      index.skip();
    }
  }
  EXPECT_EQ(index.covered(), 3000u);
  for (std::size_t position : inserted)
    ASSERT_EQ(index.find(static_cast<std::size_t>(mixed(position)), [&](std::size_t at) { return at == position; }),
              position);

  PositionIndex far;
  far.insert(static_cast<std::size_t>(mixed(1)), 100000);
  far.insert(static_cast<std::size_t>(mixed(2)), 5);
  EXPECT_EQ(far.find(static_cast<std::size_t>(mixed(1)), [](std::size_t at) { return at == 100000; }), 100000u);
  EXPECT_EQ(far.find(static_cast<std::size_t>(mixed(2)), [](std::size_t at) { return at == 5; }), 5u);

  // A dict whose run repeats most of its keys finds each at its first position.
  Value dict = Value::dict();
  DictEntries& entries = dict.as_dict().entries;
  for (int i = 0; i < 2000; ++i) entries.emplace_back(Value("key" + std::to_string(i % 40)), Value(i));
  for (int k = 0; k < 40; ++k) {
    const Value* found = dict.find(Value("key" + std::to_string(k)));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, Value(k));
  }
  dict.set_item(Value("key3"), Value(-3));
  EXPECT_EQ(entries[3].second, Value(-3));
  EXPECT_EQ(entries[43].second, Value(43));
}

}  // namespace
}  // namespace qv
