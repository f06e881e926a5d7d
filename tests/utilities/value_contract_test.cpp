// The contracts that hashed containers and sorting rely on: equal values
// hash alike and sort as equivalent, whatever their insertion order; and the
// lookups stay right as a dict or set grows past its linear-search size.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "utilities/value.h"

namespace qv {
namespace {

static_assert(std::is_constructible_v<Value, std::size_t>);
static_assert(!std::is_constructible_v<Value, int*>);
static_assert(!std::is_constructible_v<Value, const Value*>);
static_assert(sizeof(Value) <= 40);

Value reversed_dict(int count) {
  Value d = Value::dict();
  for (int i = count; i-- > 0;) d.set_item(Value("k" + std::to_string(i)), Value(i));
  return d;
}

Value ordered_dict(int count) {
  Value d = Value::dict();
  for (int i = 0; i < count; ++i) d.set_item(Value("k" + std::to_string(i)), Value(i));
  return d;
}

TEST(ValueContract, DictsAndSetsInAnotherOrderAreOneKey) {
  // Small ones are searched in order, large ones through their index.
  for (int count : {3, 40}) {
    SCOPED_TRACE(count);
    const Value a = ordered_dict(count);
    const Value b = reversed_dict(count);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_TRUE((a <=> b) == 0);
    EXPECT_NE(a, ordered_dict(count + 1));

    const std::unordered_set<Value> hashed{a};
    EXPECT_EQ(hashed.count(b), 1u);
    const std::set<Value> sorted{a};
    EXPECT_EQ(sorted.count(b), 1u);

    std::vector<Value> forward, backward;
    for (int i = 0; i < count; ++i) {
      forward.emplace_back(i);
      backward.emplace_back(count - 1 - i);
    }
    Value s1 = Value::set(), s2 = Value::set();
    for (const Value& v : forward) s1.push_back(v);
    for (const Value& v : backward) s2.push_back(v);
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(s1.hash(), s2.hash());
    EXPECT_EQ(std::set<Value>{s1}.count(s2), 1u);
    EXPECT_EQ(std::unordered_set<Value>{s1}.count(s2), 1u);
  }
  // Different entries still order one way, whatever the insertion order.
  const Value low = Value::dict({{"b", 1}, {"a", 1}});
  const Value high = Value::dict({{"a", 2}, {"b", 0}});
  EXPECT_TRUE(low < high);
  EXPECT_FALSE(high < low);
}

TEST(ValueContract, NaNIsUnorderedAndEqualToNothing) {
  const Value nan(std::numeric_limits<double>::quiet_NaN());
  for (const Value& other : {Value(1.0), nan}) {
    EXPECT_TRUE((nan <=> other) == std::partial_ordering::unordered);
    EXPECT_FALSE(nan < other);
    EXPECT_FALSE(other < nan);
    EXPECT_NE(nan, other);
  }
  // Kinds still come first, and a set holding NaN can be sorted safely.
  EXPECT_TRUE(Value(1) < nan);
  std::vector<Value> xs{nan, Value(2.0), nan, Value(1.0)};
  const Value a = Value::list(xs);
  EXPECT_EQ(a.size(), 4u);
  EXPECT_TRUE((Value::set({nan, Value(1.0)}) <=> Value::set({Value(1.0), nan})) == std::partial_ordering::unordered);
}

TEST(ValueContract, LookupsStayRightAsARunGrows) {
  Value d = Value::dict();
  Value s = Value::set();
  for (int i = 0; i < 100; ++i) {
    d.set_item(Value("name" + std::to_string(i)), Value(i));
    d.set_item(Value(i), Value(-i));  // whole-number keys beside text ones
    s.push_back(Value::tuple({i, i}));
    s.push_back(Value::tuple({i, i}));  // a set keeps one
  }
  EXPECT_EQ(d.size(), 200u);
  EXPECT_EQ(s.size(), 100u);
  for (int i = 0; i < 100; ++i) {
    const std::string name = "name" + std::to_string(i);
    ASSERT_NE(d.find(name), nullptr) << name;  // text lookup, no Value made
    EXPECT_EQ(*d.find(std::string_view(name)), Value(i));
    EXPECT_EQ(d.get(Value(i)), Value(-i));
    EXPECT_TRUE(s.contains(Value::tuple({i, i})));
  }
  EXPECT_EQ(d.find("name100"), nullptr);
  EXPECT_FALSE(d.contains("name" + std::to_string(100)));

  // Replacing keeps the place; erasing shifts the rest, which stay found.
  d.set_item(Value("name5"), Value("five"));
  EXPECT_EQ(d.as_dict().entries[10].second, Value("five"));
  EXPECT_TRUE(d.erase(Value("name0")));
  EXPECT_EQ(d.find("name0"), nullptr);
  EXPECT_EQ(d.get("name99"), Value(99));
  EXPECT_EQ(d.get(Value(0)), Value(0));

  // Entries appended directly (as a loader does) are found too.
  d.as_dict().entries.emplace_back(Value("late"), Value(1));
  EXPECT_EQ(d.get("late"), Value(1));

  // A copy answers alike and is independent of the original.
  Value copy = d;
  copy.set_item(Value("only_in_copy"), Value(true));
  EXPECT_TRUE(copy.contains("late"));
  EXPECT_FALSE(d.contains("only_in_copy"));

  // Members changed through items() are looked up afresh.
  s.items()[0] = Value("replaced");
  EXPECT_TRUE(s.contains(Value("replaced")));
  EXPECT_FALSE(s.contains(Value::tuple({0, 0})));
}

// A dict's entries in order, searched by walking them: what the dict's
// index must agree with.
struct DictModel {
  std::vector<std::pair<Value, Value>> entries;

  std::ptrdiff_t position_of(const Value& key) const {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].first == key) return static_cast<std::ptrdiff_t>(i);
    return -1;
  }
};

// Keys of three shapes: whole numbers, texts that sit in the Value and
// texts too long for it.
Value model_key(std::size_t n) {
  switch (n % 3) {
    case 0: return Value(static_cast<long long>(n));
    case 1: return Value("k" + std::to_string(n));
    default: return Value("a long variable name, number " + std::to_string(n));
  }
}

// Random sets, erases, appends as a loader makes them, changes in place,
// copies and dropped indexes, checked against the model after every step:
// a dict that keeps crossing the linear-search size and one that grows to
// thousands of keys through many index growths.
TEST(ValueContract, DictAgreesWithAPlainModelThroughRandomChanges) {
  struct Case {
    const char* name;
    std::size_t keys;
    int steps;
  };
  for (const Case& c : {Case{"few keys", 14, 4000}, Case{"many keys", 3000, 16000}}) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(52);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    Value dict = Value::dict();
    DictModel model;
    const auto expect_lookup = [&](std::size_t n, int step) {
      const Value key = model_key(n);
      const std::ptrdiff_t at = model.position_of(key);
      const Value* found = dict.find(key);
      ASSERT_EQ(found != nullptr, at >= 0) << "step " << step << ", key " << key.repr();
      if (found) ASSERT_EQ(*found, model.entries[static_cast<std::size_t>(at)].second) << "step " << step;
      if (key.is_string()) ASSERT_EQ(dict.find(key.as_string()), found) << "step " << step;
    };
    for (int step = 0; step < c.steps; ++step) {
      DictEntries& entries = dict.as_dict().entries;
      const std::size_t op = pick(100);
      const Value key = model_key(pick(c.keys));
      const std::ptrdiff_t at = model.position_of(key);
      if (op < 50) {
        dict.set_item(key, Value(step));
        if (at >= 0)
          model.entries[static_cast<std::size_t>(at)].second = Value(step);
        else
          model.entries.emplace_back(key, Value(step));
      } else if (op < 65) {
        ASSERT_EQ(dict.erase(key), at >= 0) << "step " << step;
        if (at >= 0) model.entries.erase(model.entries.begin() + at);
      } else if (op < 75) {
        if (at < 0) {
          entries.emplace_back(key, Value(-step));
          model.entries.emplace_back(key, Value(-step));
        }
      } else if (op < 82 && !model.entries.empty()) {
        const std::size_t i = pick(model.entries.size());
        entries[i].second = Value::list({step});
        model.entries[i].second = Value::list({step});
      } else if (op < 86) {
        const Value copy = dict;
        dict = copy;
      } else if (op < 88) {
        entries.compact();
      } else if (op == 88 && pick(100) == 0) {
        entries.clear();
        model.entries.clear();
      } else {
        ASSERT_NO_FATAL_FAILURE(expect_lookup(pick(c.keys), step));
      }
      const DictEntries& now = dict.as_dict().entries;
      ASSERT_EQ(now.size(), model.entries.size()) << "step " << step;
      for (std::size_t i = 0; i < now.size(); ++i) {
        ASSERT_EQ(now[i].first, model.entries[i].first) << "step " << step << ", entry " << i;
        ASSERT_EQ(now[i].second, model.entries[i].second) << "step " << step << ", entry " << i;
      }
      ASSERT_NO_FATAL_FAILURE(expect_lookup(pick(c.keys), step));
      if (step % 2000 == 1999)
        for (std::size_t n = 0; n < c.keys; ++n) ASSERT_NO_FATAL_FAILURE(expect_lookup(n, step));
    }
  }
}

}  // namespace
}  // namespace qv
