/*
 * Exercises a store of named variables that accepts plain data only, and a counting set whose
 * members are the keys with a count above zero. Values enter the store through set, which throws
 * ValueError for what it refuses and leaves the old value in place. The store turns into a record
 * holding a dict through to_value and comes back through from_value, which can take the dict over
 * without copying it.
 */
#include "utilities/primitive_counter.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "utilities/errors.h"
#include "utilities/multiset.h"

namespace qv {
namespace {

TEST(PrimitiveCounter, AbsentKeysReadAsZeroWithoutBeingAdded) {
  PrimitiveCounter vars;
  // The absent key is read before contains and size are checked, so a read that inserted its key,
  // as std::map's operator[] does, would show up there.
  EXPECT_EQ(vars["never_set"], Value(0));
  EXPECT_TRUE(vars["never_set"].is_int());
  EXPECT_FALSE(vars.contains("never_set"));
  EXPECT_EQ(vars.size(), 0u);
  EXPECT_TRUE(vars.get("never_set").is_none());
  EXPECT_EQ(vars.get("never_set", Value("x")), Value("x"));
}

TEST(PrimitiveCounter, KeysKeepFirstSetOrder) {
  PrimitiveCounter vars;
  vars.set("b", 1);
  vars.set("a", 2);
  vars.set("c", 3);
  // Overwriting keeps a key's place: b stays ahead of a and c although it was set again last.
  vars.set("b", 10);
  EXPECT_EQ(vars.keys(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(vars["b"], Value(10));
  EXPECT_EQ(vars.pop("a"), Value(2));
  // A key that was popped has lost its place, so a now goes to the end, giving b, c, a.
  vars.set("a", 4);
  EXPECT_EQ(vars.keys(), (std::vector<std::string>{"b", "c", "a"}));
  // Popping a moved c one place forward, so this read would catch a lookup still using the old
  // position.
  EXPECT_EQ(vars["c"], Value(3));
  EXPECT_EQ(vars.pop("missing", Value("fallback")), Value("fallback"));
  EXPECT_THROW(vars.pop("missing"), std::out_of_range);
  vars.clear();
  EXPECT_TRUE(vars.empty());
  EXPECT_EQ(vars["b"], Value(0));
}

TEST(PrimitiveCounter, AcceptsPlainValuesAtAnyDepth) {
  PrimitiveCounter vars;
  // Nesting mixes lists, tuples and dicts, with an integer as an inner key. A counter's own record
  // form also counts as plain data.
  const Value accepted[] = {
      Value(),
      Value(true),
      Value(2.5),
      Value("text"),
      Value::enum_member("Direction", "NORTH"),
      Value::list({Value::tuple({1, "a"}), Value::tuple({2, "b"})}),
      Value::set({1, 2}),
      Value::dict({{"k", Value::list({Value::dict({{1, 2.0}})})}}),
      PrimitiveCounter().to_value(),
  };
  for (const Value& v : accepted) {
    EXPECT_TRUE(is_primitive_or_primitive_collection(v)) << v.repr();
    EXPECT_NO_THROW(vars.set("key", v)) << v.repr();
    EXPECT_EQ(vars["key"], v);
  }
}

TEST(PrimitiveCounter, RefusesObjectsAndKeepsTheOldValue) {
  PrimitiveCounter vars;
  vars.set("unit", "Eirika");
  const Value unit = Value::make_object("UnitObject", "Seth");
  try {
    // FAIL leaves the test at once, so only the expected exception leads on to the checks below.
    vars.set("unit", unit);
    FAIL() << "no error";
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "Cannot put object of type UnitObject in game or level vars: <UnitObject Seth>");
  }
  EXPECT_EQ(vars["unit"], Value("Eirika"));

  // The object hides two levels down in a list, in a set inside a dict, as a dict key, and in a
  // counter record's payload. The date-time and the FreeRoam record hold no object and are refused
  // for their kind.
  const Value refused[] = {
      Value::list({1, Value::tuple({2, unit})}),
      Value::dict({{"a", Value::set({unit})}}),
      Value::dict({{unit, 1}}),
      Value(DateTime{}),
      Value::make_record("FreeRoam", Value::list({1})),
      Value::make_record("PrimitiveCounter", Value::dict({{"u", unit}})),
  };
  for (const Value& v : refused) {
    EXPECT_FALSE(is_primitive_or_primitive_collection(v)) << v.repr();
    EXPECT_THROW(vars.set("unit", v), ValueError) << v.repr();
    EXPECT_EQ(vars["unit"], Value("Eirika"));
  }
  EXPECT_EQ(vars.size(), 1u);
}

TEST(PrimitiveCounter, SavedFormRoundTripsAndLoadsWithoutTheTest) {
  PrimitiveCounter vars;
  vars.set("_random_seed", 7);
  vars.set("flags", Value::list({true, 1.0}));
  const Value saved = vars.to_value();
  ASSERT_TRUE(saved.is_record());
  EXPECT_EQ(saved.as_record().type, "PrimitiveCounter");
  EXPECT_EQ(*saved.as_record().payload, Value::dict({{"_random_seed", 7}, {"flags", Value::list({true, 1.0})}}));
  const PrimitiveCounter back = PrimitiveCounter::from_value(saved);
  EXPECT_EQ(back, vars);
  // Key order is compared by itself, so it is checked whether or not == looks at it.
  EXPECT_EQ(back.keys(), vars.keys());

  // A stored mapping is taken as it is.
  ValueDict stored;
  // The object goes straight into the entries because set would refuse it; from_stored does not
  // apply that check.
  stored.entries.emplace_back("odd", Value::make_object("UnitObject", "Seth"));
  EXPECT_EQ(PrimitiveCounter::from_stored(stored)["odd"], Value::make_object("UnitObject", "Seth"));
  EXPECT_THROW(PrimitiveCounter::from_value(Value(3)), ValueError);
}

// Loading takes the saved dict over as the store: the entries stay where
// the reader put them, and the saved form is gone. A record another Value
// still shares is copied and left as it was.
TEST(PrimitiveCounter, AMovedSavedFormBecomesTheStoreWithoutACopy) {
  PrimitiveCounter vars;
  for (int i = 0; i < 20; ++i) vars.set("v" + std::to_string(i), i);
  struct Case {
    const char* name;
    bool record;
    bool shared;
  };
  for (const Case& c : {Case{"a counter record", true, false}, Case{"a plain dict", false, false},
                        Case{"a shared record", true, true}}) {
    SCOPED_TRACE(c.name);
    // The temporary record dies at the end of this statement, so the dict taken out of it has no
    // second holder when it is moved below.
    Value saved = c.record ? vars.to_value() : *vars.to_value().as_record().payload;
    // This second holder must exist before the move, since it is what forces from_value to copy.
    const Value keep = c.shared ? saved : Value();
    const Value& stored = c.record ? *saved.as_record().payload : saved;
    // Noted before the move, because saved may not be reached through stored afterwards. The
    // address shows later whether the entries stayed put.
    const Value* first_value = &stored.as_dict().entries[0].second;

    const PrimitiveCounter taken = PrimitiveCounter::from_value(std::move(saved));
    EXPECT_EQ(taken, vars);
    EXPECT_EQ(taken.keys(), vars.keys());
    EXPECT_EQ(taken["v19"], Value(19)) << "looked up through an index built over the taken entries";
    EXPECT_TRUE(saved.is_none());
    if (c.shared) {
      EXPECT_NE(&taken.begin()->second, first_value);
      EXPECT_EQ(PrimitiveCounter::from_value(keep), vars) << "the other holder still sees every variable";
    } else {
      EXPECT_EQ(&taken.begin()->second, first_value);
    }
  }

  // Keys that are not text are dropped as when copying; other forms are refused.
  Value odd = Value::dict({{"a", 1}, {2, "two"}, {"b", 3}});
  EXPECT_EQ(PrimitiveCounter::from_value(std::move(odd)).keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_THROW(PrimitiveCounter::from_value(Value::list({1})), ValueError);
  EXPECT_THROW(PrimitiveCounter::from_value(Value::make_record("FreeRoam", Value::dict())), ValueError);
}

TEST(Multiset, MembersAreKeysCountedAboveZero) {
  Multiset<std::string> set;
  set.add("a");
  set.add("b", 2);
  // Counts may reach zero or drop below it: a goes from 1 to 0 and c from nothing to -1, so b with
  // 2 is the one member.
  set.subtract("a");
  set.subtract("c");
  EXPECT_FALSE(set.contains("a"));
  EXPECT_TRUE(set.contains("b"));
  EXPECT_FALSE(set.contains("c"));
  EXPECT_EQ(set.count("c"), -1);
  EXPECT_EQ(set["never"], 0);
  EXPECT_EQ(set.members(), std::vector<std::string>{"b"});
  // Size counts members, so the keys held at 0 and -1 add nothing.
  EXPECT_EQ(set.size(), 1u);
  set.add("a", 3);
  EXPECT_EQ(set.members(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace qv
