/*
 * Converts between nlohmann documents and Value in both directions and checks what survives.
 * Reading keeps key order and the difference between 1 and 1.0; writing turns tuples and sets into
 * arrays and plain keys into text. Values with no faithful plain JSON form must raise
 * JsonValueError instead of being written approximately.
 */
#include "utilities/json_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

namespace qv {
namespace {

using Json = nlohmann::ordered_json;

TEST(JsonValue, ReadsPlainJsonKeepingNumberKindsAndKeyOrder) {
  const Json json = Json::parse(R"({"z": 1, "a": 1.0, "m": [true, null, "t", -3, 2.5e0], "e": {}})");
  const Value value = value_from_json(json);
  ASSERT_TRUE(value.is_dict());
  const auto& entries = value.as_dict().entries;
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].first, Value("z"));
  EXPECT_EQ(entries[1].first, Value("a"));
  EXPECT_EQ(entries[2].first, Value("m"));
  EXPECT_EQ(entries[0].second, Value(1));
  EXPECT_TRUE(entries[1].second.is_float());
  EXPECT_EQ(entries[2].second, Value::list({true, nullptr, "t", -3, 2.5}));
  EXPECT_EQ(entries[3].second, Value::dict());

  // And back to the same text: 1 stays 1, 1.0 stays 1.0, order kept.
  EXPECT_EQ(value_to_json(value).dump(), R"({"z":1,"a":1.0,"m":[true,null,"t",-3,2.5],"e":{}})");
}

TEST(JsonValue, WritesTuplesAndSetsAsArraysAndPlainKeysAsText) {
  Value d = Value::dict({{"pos", Value::tuple({1, 2})}, {"set", Value::set({3, 4})}});
  // The keys set from here on are not text; each must come out as the JSON spelling of its value,
  // so true and null rather than True and None.
  d.set_item(7, "seven");
  d.set_item(true, "yes");
  d.set_item(nullptr, "none");
  d.set_item(0.5, "half");
  EXPECT_EQ(value_to_json(d).dump(),
            R"({"pos":[1,2],"set":[3,4],"7":"seven","true":"yes","null":"none","0.5":"half"})");
}

TEST(JsonValue, RefusesWhatPlainJsonCannotHold) {
  // NaN and infinity have no JSON literal, and the keys "1" and 1 would both be written as "1".
  // The last row hides an enum member in a list, so the check has to reach nested values.
  const Value refused[] = {
      Value::enum_member("Direction", "NORTH"),
      Value(DateTime{}),
      Value::make_record("Counter", Value::dict()),
      Value::make_object("UnitObject", "Eirika"),
      Value(std::nan("")),
      Value(HUGE_VAL),
      Value::dict({{Value::tuple({1, 2}), "pos"}}),
      Value::dict({{"1", "text key"}, {1, "int key"}}),
      Value::list({1, Value::enum_member("Direction", "NORTH")}),
  };
  for (const Value& value : refused) EXPECT_THROW(value_to_json(value), JsonValueError) << value.repr();
}

TEST(JsonValue, LargeUnsignedNumbersAreRefused) {
  EXPECT_EQ(value_from_json(Json::parse("9223372036854775807")), Value(INT64_MAX));
  EXPECT_THROW(value_from_json(Json::parse("18446744073709551615")), JsonValueError);
}

}  // namespace
}  // namespace qv
