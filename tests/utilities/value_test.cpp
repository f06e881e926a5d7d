#include "utilities/value.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace qv {
namespace {

TEST(Value, WholeNumbersAndFractionsStayDistinct) {
  EXPECT_NE(Value(1), Value(1.0));
  EXPECT_NE(Value(true), Value(1));
  EXPECT_EQ(Value(1).repr(), "1");
  EXPECT_EQ(Value(1.0).repr(), "1.0");
  EXPECT_EQ(Value(2.5).repr(), "2.5");
  EXPECT_EQ(Value(1e20).repr(), "1e+20");
}

TEST(Value, DictKeepsInsertionOrderAndReplacesInPlace) {
  Value d = Value::dict({{"b", 1}, {Value::tuple({1, 2}), "pos"}});
  d.set_item("a", 3);
  d.set_item("b", 4);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d.as_dict().entries[0].first, Value("b"));
  EXPECT_EQ(d.as_dict().entries[0].second, Value(4));
  EXPECT_EQ(d.get(Value::tuple({1, 2})), Value("pos"));
  EXPECT_TRUE(d.get("missing").is_none());
  EXPECT_EQ(d.get("missing", 0), Value(0));
  EXPECT_TRUE(d.erase("b"));
  EXPECT_FALSE(d.erase("b"));
  EXPECT_EQ(d.repr(), "{(1, 2): 'pos', 'a': 3}");
}

TEST(Value, SetsIgnoreDuplicatesAndCompareWithoutOrder) {
  Value a = Value::set({1, 2, 2, 3});
  EXPECT_EQ(a.size(), 3u);
  Value b = Value::set({3, 2, 1});
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_EQ(Value::set().repr(), "set()");
}

TEST(Value, TruthFollowsPythonRules) {
  struct Case {
    Value value;
    bool truth;
  };
  const Case cases[] = {
      {Value(), false},          {Value(false), false},     {Value(0), false},
      {Value(0.0), false},       {Value(""), false},        {Value::list(), false},
      {Value::dict(), false},    {Value(true), true},       {Value(-1), true},
      {Value("0"), true},        {Value::list({0}), true},  {Value::tuple({Value()}), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.truthy(), c.truth) << c.value.repr();
}

TEST(Value, ObjectsAndRecordsCompareByNameNotByAddress) {
  Value u1 = Value::make_object("UnitObject", "Eirika");
  Value u2 = Value::make_object("UnitObject", "Eirika");
  EXPECT_EQ(u1, u2);
  EXPECT_EQ(u1.hash(), u2.hash());
  EXPECT_NE(u1, Value::make_object("ItemObject", "Eirika"));
  EXPECT_EQ(u1.type_name(), "UnitObject");
  EXPECT_EQ(u1.repr(), "<UnitObject Eirika>");

  std::unordered_set<Value> seen{u1, Value::make_record("PrimitiveCounter", Value::dict({{"a", 1}}))};
  EXPECT_TRUE(seen.count(u2));
  EXPECT_TRUE(seen.count(Value::make_record("PrimitiveCounter", Value::dict({{"a", 1}}))));
}

TEST(Value, TextFormsQuoteLikePython) {
  EXPECT_EQ(Value("it's").repr(), "\"it's\"");
  EXPECT_EQ(Value("a'\"b").repr(), "'a\\'\"b'");
  EXPECT_EQ(Value::tuple({1}).repr(), "(1,)");
  EXPECT_EQ(Value::enum_member("Direction", "NORTH").repr(), "Direction.NORTH");
  EXPECT_EQ(Value("plain").str(), "plain");
}

TEST(Value, OrderingIsTotalAcrossKinds) {
  std::vector<Value> xs{Value("b"), Value(2), Value(), Value(1), Value("a"), Value(0.5)};
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(Value::list(xs).repr(), "[None, 1, 2, 0.5, 'a', 'b']");
}

}  // namespace
}  // namespace qv
