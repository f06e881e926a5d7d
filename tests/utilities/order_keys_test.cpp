/*
 * Reads order files from a scratch folder and checks the keys they give, along with rchop, which
 * cuts a given ending off a text.
 */
#include "utilities/order_keys.h"

#include <gtest/gtest.h>

#include "harness/test_support.h"
#include "utilities/errors.h"

namespace qv {
namespace {

TEST(OrderKeys, DropsOneJsonEnding) {
  test::ScratchDir dir;
  // One ending goes from each name, and case matters: "c.json.json" keeps its inner ".json" and
  // "d.JSON" stays whole.
  test::write_file(dir / ".orderkeys", R"(["a.json", "b", "c.json.json", "d.JSON"])");
  EXPECT_EQ(parse_order_keys_file(dir / ".orderkeys"),
            (std::vector<std::string>{"a", "b", "c.json", "d.JSON"}));
}

TEST(OrderKeys, BadFilesAreErrorsForTheCaller) {
  test::ScratchDir dir;
  EXPECT_THROW(parse_order_keys_file(dir / ".orderkeys"), FileNotFoundError);
  test::write_file(dir / "text", "a.json\nb.json\n");
  EXPECT_THROW(parse_order_keys_file(dir / "text"), JsonReadError);
  // This file and the next are valid JSON of the wrong shape, so they raise ValueError rather than
  // the JsonReadError of unparsable text.
  test::write_file(dir / "object", R"({"a": 1})");
  EXPECT_THROW(parse_order_keys_file(dir / "object"), ValueError);
  test::write_file(dir / "numbers", "[1, 2]");
  EXPECT_THROW(parse_order_keys_file(dir / "numbers"), ValueError);
}

TEST(OrderKeys, Rchop) {
  EXPECT_EQ(rchop("units.json", ".json"), "units");
  EXPECT_EQ(rchop("units.json", ""), "units.json");
  EXPECT_EQ(rchop("units", ".json"), "units");
  EXPECT_EQ(rchop(".json", ".json"), "");
}

}  // namespace
}  // namespace qv
