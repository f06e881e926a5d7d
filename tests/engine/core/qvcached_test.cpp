#include "engine/core/qvcached.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

// Stands in for a run-time unit: keyed by its nid, never by its address.
struct FakeUnit {
  std::string nid;
  int hp = 0;
  Value memo_key() const { return Value::make_object("UnitObject", nid); }
};

class QVCachedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    epoch::reset();
    epoch::init();
  }
  void TearDown() override { epoch::reset(); }

  int calls = 0;
};

TEST_F(QVCachedTest, BeforeInitEveryCallComputes) {
  epoch::reset();
  auto square = qvcached([this](int x) { ++calls; return x * x; });
  for (int i = 0; i < 3; ++i) EXPECT_EQ(square(4), 16);
  EXPECT_EQ(calls, 3);
}

TEST_F(QVCachedTest, OneComputationPerEpochForTheSameArguments) {
  auto describe = qvcached([this](const FakeUnit& unit, const std::string& what, int level) {
    ++calls;
    return unit.nid + ":" + what + ":" + std::to_string(level + unit.hp);
  });
  const FakeUnit eirika{"Eirika", 1};
  EXPECT_EQ(describe(eirika, "hp", 2), "Eirika:hp:3");
  EXPECT_EQ(describe(eirika, "hp", 2), "Eirika:hp:3");
  EXPECT_EQ(calls, 1);
  describe(eirika, "hp", 3);
  describe(eirika, "str", 2);
  EXPECT_EQ(calls, 3);

  // A new epoch recomputes, and the cache empties only when next called.
  epoch::alter_state();
  EXPECT_EQ(describe.cache_size(), 3u);
  describe(eirika, "hp", 2);
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(describe.cache_size(), 1u);
  describe(eirika, "hp", 2);
  EXPECT_EQ(calls, 4);
}

TEST_F(QVCachedTest, ObjectsAreKeyedByNidNotAddress) {
  auto hp_of = qvcached([this](const FakeUnit& unit) { ++calls; return unit.hp; });
  FakeUnit unit{"Seth", 30};
  const FakeUnit copy{"Seth", 99};  // same unit, another address
  EXPECT_EQ(hp_of(unit), 30);
  EXPECT_EQ(hp_of(copy), 30);
  EXPECT_EQ(calls, 1);

  // Another unit at the same address is another key.
  unit = FakeUnit{"Franz", 20};
  EXPECT_EQ(hp_of(unit), 20);
  EXPECT_EQ(calls, 2);

  // Pointers key by what they point at; null has a key of its own.
  auto by_pointer = qvcached([this](const FakeUnit* u) { ++calls; return u ? u->hp : -1; });
  calls = 0;
  by_pointer(&unit);
  by_pointer(&unit);
  by_pointer(nullptr);
  by_pointer(nullptr);
  EXPECT_EQ(calls, 2);
}

TEST_F(QVCachedTest, ArgumentKindsMakeDistinctKeys) {
  auto kind = qvcached([this](const Value& v) { ++calls; return v.type_name(); });
  EXPECT_EQ(kind(Value(1)), "int");
  EXPECT_EQ(kind(Value(1.0)), "float");
  EXPECT_EQ(kind(Value(true)), "bool");
  EXPECT_EQ(calls, 3);

  auto total = qvcached([this](const std::vector<int>& xs, std::optional<int> extra) {
    ++calls;
    int sum = extra.value_or(0);
    for (int x : xs) sum += x;
    return sum;
  });
  calls = 0;
  EXPECT_EQ(total({1, 2}, std::nullopt), 3);
  EXPECT_EQ(total({1, 2}, std::nullopt), 3);
  EXPECT_EQ(total({1, 2}, 0), 3);
  EXPECT_EQ(total({2, 1}, std::nullopt), 3);
  EXPECT_EQ(calls, 3);
}

TEST_F(QVCachedTest, LeastRecentlyUsedEntryLeavesAt129) {
  auto twice = qvcached([this](int x) { ++calls; return 2 * x; });
  for (int i = 0; i < 129; ++i) twice(i);
  EXPECT_EQ(calls, 129);
  EXPECT_EQ(twice.cache_size(), 128u);
  twice(0);  // evicted by the 129th
  EXPECT_EQ(calls, 130);
  twice(128);
  EXPECT_EQ(calls, 130);

  // Computing 0 again evicted 1, leaving 2 the oldest; using 2 protects it,
  // so the next new argument evicts 3 instead.
  twice(2);
  twice(500);
  EXPECT_EQ(calls, 131);
  twice(2);
  EXPECT_EQ(calls, 131);
  twice(3);
  EXPECT_EQ(calls, 132);
}

}  // namespace
}  // namespace qv
