/*
 * Checks the Value type from outside, through its constructors, factory functions and accessors.
 * Most tests build a few values and compare them by ==, by hash or by repr, whose text shows the
 * kinds and nesting of the contents in one string. The later tests turn to storage: text sizes,
 * what copies share or own, assignment from a part of the same value, and typed reads of the wrong
 * kind. The tests share no state, so they can run in any order.
 */
#include "utilities/value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

namespace qv {
namespace {

TEST(Value, WholeNumbersAndFractionsStayDistinct) {
  // The kind counts in equality: C++ holds 1 == 1.0 and true == 1, yet as Values these differ.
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
  // "b" already holds entry 0, so its value is replaced there and the size ends at 3, not 4; only
  // "a" is appended.
  d.set_item("b", 4);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d.as_dict().entries[0].first, Value("b"));
  EXPECT_EQ(d.as_dict().entries[0].second, Value(4));
  EXPECT_EQ(d.get(Value::tuple({1, 2})), Value("pos"));
  EXPECT_TRUE(d.get("missing").is_none());
  EXPECT_EQ(d.get("missing", 0), Value(0));
  EXPECT_TRUE(d.erase("b"));
  EXPECT_FALSE(d.erase("b"));
  // Erasing the first entry must close the gap without reordering the rest.
  EXPECT_EQ(d.repr(), "{(1, 2): 'pos', 'a': 3}");
}

TEST(Value, SetsIgnoreDuplicatesAndCompareWithoutOrder) {
  Value a = Value::set({1, 2, 2, 3});
  EXPECT_EQ(a.size(), 3u);
  Value b = Value::set({3, 2, 1});
  EXPECT_EQ(a, b);
  // Equal sets must hash alike, so the hash may not depend on the order of insertion.
  EXPECT_EQ(a.hash(), b.hash());
  // Braces alone would read as an empty dict, hence the spelled-out form.
  EXPECT_EQ(Value::set().repr(), "set()");
}

TEST(Value, TruthFollowsPythonRules) {
  struct Case {
    Value value;
    bool truth;
  };
  // For text and containers only emptiness counts: "0" is true, and so are a list holding 0 and a
  // tuple holding None, though those elements are false themselves.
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
  // The lookup succeeds only if hash and equality agree for two separately built values; the
  // record below tests the same for a name with a payload.
  EXPECT_TRUE(seen.count(u2));
  EXPECT_TRUE(seen.count(Value::make_record("PrimitiveCounter", Value::dict({{"a", 1}}))));
}

TEST(Value, TextFormsQuoteLikePython) {
  EXPECT_EQ(Value("it's").repr(), "\"it's\"");
  // With both quote characters in the text, single quotes stay outside and the inner one is
  // escaped; with an apostrophe alone, double quotes avoid the escape.
  EXPECT_EQ(Value("a'\"b").repr(), "'a\\'\"b'");
  EXPECT_EQ(Value::tuple({1}).repr(), "(1,)");
  EXPECT_EQ(Value::enum_member("Direction", "NORTH").repr(), "Direction.NORTH");
  EXPECT_EQ(Value("plain").str(), "plain");
}

TEST(Value, OrderingIsTotalAcrossKinds) {
  std::vector<Value> xs{Value("b"), Value(2), Value(), Value(1), Value("a"), Value(0.5)};
  std::sort(xs.begin(), xs.end());
  // Kind ranks before magnitude: 0.5 comes after 2 because fractions follow whole numbers.
  EXPECT_EQ(Value::list(xs).repr(), "[None, 1, 2, 0.5, 'a', 'b']");
}

// Short texts sit in the Value, longer ones in a box: on either side of the
// boundary a text reads back whole and NUL-terminated, copies and moves
// keep it, and it hashes and orders by its characters alone.
TEST(Value, TextsOfEverySizeReadBackWhole) {
  // 13, 14 and 15 straddle the boundary, 0 is the empty text and 100 is well past it.
  for (std::size_t size : {0u, 1u, 13u, 14u, 15u, 100u}) {
    SCOPED_TRACE(size);
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += static_cast<char>('a' + i % 26);
    Value v(text);
    EXPECT_EQ(v.as_string(), text);
    EXPECT_EQ(v.size(), size);
    // strlen stops at the first NUL, so it matches only if the terminator directly follows the
    // last character.
    EXPECT_EQ(std::strlen(v.as_string().c_str()), size);
    EXPECT_EQ(v.hash(), Value::text_hash(text));
    EXPECT_EQ(v.repr(), "'" + text + "'");

    std::vector<Value> copies(3, v);
    // Overwriting the source shows that the copies do not lean on its storage.
    v = Value(0);
    for (const Value& copy : copies) EXPECT_EQ(copy.as_string(), text);
    const Value moved = std::move(copies[0]);
    EXPECT_EQ(moved.as_string(), text);
    // A moved-from Value is None, not merely unspecified, so reading it here is deliberate.
    EXPECT_TRUE(copies[0].is_none());

    const Value longer(text + "z");
    EXPECT_NE(moved, longer);
    // A text sorts before any extension of itself; at size 14 the pair also lies across the
    // storage boundary.
    EXPECT_TRUE(moved < longer);
  }
}

// Lists, tuples, sets, dicts and date-times are owned: a copy changes
// alone. Enumeration members, records and object references never change
// and are shared.
TEST(Value, CopiesOwnTheirContainersAndShareFixedPayloads) {
  const Value original = Value::list({1, Value::dict({{"k", Value::set({2})}}), Value(DateTime{2024, 5, 6})});
  Value copy = original;
  copy.items()[0] = 10;
  // The change is two levels down, so the original keeps {2} only if nested containers are
  // independent too.
  copy.items()[1].set_item("k", 3);
  copy.push_back("more");
  EXPECT_EQ(original.repr(), "[1, {'k': {2}}, datetime(2024, 5, 6, 0, 0, 0, 0)]");
  EXPECT_EQ(copy.repr(), "[10, {'k': 3}, datetime(2024, 5, 6, 0, 0, 0, 0), 'more']");

  const Value record = Value::make_record("PrimitiveCounter", Value::dict({{"a", 1}}));
  Value shared = record;
  EXPECT_EQ(&shared.as_record(), &record.as_record());
  EXPECT_EQ(shared.take_payload(), Value::dict({{"a", 1}})) << "a shared record gives a copy";
  EXPECT_TRUE(shared.is_record());
  // Taking the payload through one holder must leave the other holder's record intact.
  EXPECT_EQ(*record.as_record().payload, Value::dict({{"a", 1}}));
}

// Assigning a part of a value to the value itself keeps the part, whether
// copied or moved, however deep it sits.
TEST(Value, AssigningAPartOfItselfKeepsThePart) {
  const Value inner = Value::list({1, "a text longer than fourteen characters"});
  Value copied = Value::list({inner, 2});
  // The source lives inside the list being replaced, so releasing the old contents before securing
  // the part would read freed memory.
  copied = copied.items()[0];
  EXPECT_EQ(copied, inner);
  Value moved = Value::tuple({Value::dict({{"k", inner}})});
  moved = std::move(*moved.items()[0].find("k"));
  EXPECT_EQ(moved, inner);
  Value itself = inner;
  itself = itself;
  itself = std::move(itself);
  EXPECT_EQ(itself, inner);
}

TEST(Value, TheWrongKindIsRefused) {
  // The lambdas capture nothing, which lets them convert to plain function pointers.
  const std::vector<std::pair<const char*, void (*)()>> reads = {
      {"text as a whole number", [] { (void)Value("1").as_int(); }},
      {"a whole number as text", [] { (void)Value(1).as_string(); }},
      {"a fraction as a flag", [] { (void)Value(1.0).as_bool(); }},
      {"nothing as a list", [] { (void)Value().items(); }},
      {"a list as a dict", [] { (void)Value::list().as_dict(); }},
      {"a dict as a record", [] { (void)Value::dict().as_record(); }},
      {"a tuple as a date-time", [] { (void)Value::tuple().as_datetime(); }},
  };
  for (const auto& [what, read] : reads) EXPECT_THROW(read(), std::bad_variant_access) << what;
}

}  // namespace
}  // namespace qv
