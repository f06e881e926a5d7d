#include "utilities/json_reader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "harness/test_support.h"
#include "utilities/errors.h"
#include "utilities/json_value.h"

namespace qv {
namespace {

TEST(JsonReader, ReadsWhatTheDocumentReaderReads) {
  const char* const texts[] = {
      "null",
      "[true, false, 0, -7, 1.0, 2.5e3, \"t\\u00e9xt\"]",
      R"({"b": 1, "a": [1, {"z": null, "y": {}}], "c": []})",
      R"({"k": 1, "j": 2, "k": 3})",  // a repeated key keeps its place, takes the last value
      "9223372036854775807",
  };
  for (const char* text : texts)
    EXPECT_EQ(parse_json_value(text).repr(), value_from_json(nlohmann::ordered_json::parse(text)).repr()) << text;
  EXPECT_EQ(parse_json_value(R"({"k": 1, "j": 2, "k": 3})").repr(), "{'k': 3, 'j': 2}");
}

TEST(JsonReader, LargeObjectsKeepFileOrder) {
  std::string text = "{";
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) text += (text.size() > 1 ? ",\"" : "\"") + std::to_string(x) + "," + std::to_string(y) + "\": " + std::to_string(x * y);
  text += "}";
  const Value grid = parse_json_value(text);
  ASSERT_EQ(grid.size(), 3600u);
  EXPECT_EQ(grid.as_dict().entries[61].first, Value("1,1"));
  EXPECT_EQ(grid.get("59,59"), Value(59 * 59));
}

TEST(JsonReader, ErrorsNameTheFile) {
  test::ScratchDir scratch;
  EXPECT_THROW(load_json_value(scratch / "missing.json"), FileNotFoundError);
  test::write_file(scratch / "broken.json", R"({"a": [1, 2})");
  try {
    load_json_value(scratch / "broken.json");
    FAIL() << "a broken file was read";
  } catch (const JsonReadError& error) {
    EXPECT_EQ(std::string(error.what()), "Could not read " + (scratch / "broken.json").string());
    EXPECT_FALSE(error.cause().empty());
  }
  EXPECT_THROW(parse_json_value("18446744073709551615"), JsonValueError);
  EXPECT_THROW(parse_json_value(""), nlohmann::json::parse_error);
  test::write_file(scratch / "ok.json", R"([1, "two"])");
  EXPECT_EQ(load_json_value(scratch / "ok.json"), Value::list({1, "two"}));
}

}  // namespace
}  // namespace qv
