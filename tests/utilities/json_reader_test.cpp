/*
 * Runs texts and scratch files through parse_json_value, load_json_value and load_json and checks
 * both the data and the exact error text. Results are compared with value_from_json over a parsed
 * document, so the direct Value reader and the two-step way must agree. Failing files are tried
 * with both loaders against one expected message, built from the real scratch path plus a fixed
 * cause. The limits of nesting, number size and file size are each approached from outside, and
 * for nesting also from exactly on the limit.
 */
#include "utilities/json_reader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "harness/test_support.h"
#include "utilities/errors.h"
#include "utilities/file_utils.h"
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
  // The loop above would still pass if both ways were wrong alike, so this pins the literal
  // result: k stays first, where it was first seen, but holds the later 3.
  EXPECT_EQ(parse_json_value(R"({"k": 1, "j": 2, "k": 3})").repr(), "{'k': 3, 'j': 2}");
}

TEST(JsonReader, LargeObjectsKeepFileOrder) {
  std::string text = "{";
  // The text is longer than 1 once a pair follows the brace, so the first key alone gets no comma.
  // With y as the outer loop, key "x,y" lands at position y * 60 + x.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) text += (text.size() > 1 ? ",\"" : "\"") + std::to_string(x) + "," + std::to_string(y) + "\": " + std::to_string(x * y);
  text += "}";
  const Value grid = parse_json_value(text);
  ASSERT_EQ(grid.size(), 3600u);
  // Position 61 is 1 * 60 + 1, hence x = 1 and y = 1; sorted keys would put another one here.
  EXPECT_EQ(grid.as_dict().entries[61].first, Value("1,1"));
  EXPECT_EQ(grid.get("59,59"), Value(59 * 59));
}

TEST(JsonReader, ErrorsNameTheFile) {
  test::ScratchDir scratch;
  EXPECT_THROW(load_json_value(scratch / "missing.json"), FileNotFoundError);
  // The stray brace is the twelfth character of this text, which is the column the message must
  // give.
  test::write_file(scratch / "broken.json", R"({"a": [1, 2})");
  try {
    load_json_value(scratch / "broken.json");
    FAIL() << "a broken file was read";
  } catch (const JsonReadError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Could not read " + (scratch / "broken.json").string() +
                  ": line 1, column 12: syntax error while parsing array - unexpected '}'; expected ']'");
    // cause() is the same message without the "Could not read <path>: " part.
    EXPECT_EQ(error.cause(), "line 1, column 12: syntax error while parsing array - unexpected '}'; expected ']'");
  }
  // This is 2^64 - 1: it fits an unsigned 64-bit number but not the signed one a Value holds. With
  // no file to name, the error is not a JsonReadError, and a syntax error as on the next line
  // stays the JSON library's own type.
  EXPECT_THROW(parse_json_value("18446744073709551615"), JsonValueError);
  EXPECT_THROW(parse_json_value(""), nlohmann::json::parse_error);
  test::write_file(scratch / "ok.json", R"([1, "two"])");
  EXPECT_EQ(load_json_value(scratch / "ok.json"), Value::list({1, "two"}));
}

// Puts depth openings before a single 1 and as many closings after it: nested(2) gives
// {"a":{"a":1}}, and nested(2, "[", "]") gives [[1]].
std::string nested(std::size_t depth, const std::string& open = "{\"a\":", const std::string& close = "}") {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += open;
  text += "1";
  for (std::size_t i = 0; i < depth; ++i) text += close;
  return text;
}

// Both readers of JSON files (the Value reader of project files and the
// document reader of the tools and order files) refuse the same damage
// with the same message; whole numbers beyond 64-bit signed have no Value
// only (the document keeps them).
TEST(JsonReader, DamagedFilesGiveTheFileLineAndColumn) {
  struct Case {
    const char* what;
    std::string text;
    const char* cause;  // after "Could not read <path>: "
    // Left out in most rows, which then run through both readers; true skips the document reader.
    bool value_reader_only = false;
  };
  // Columns count from 1 and point at the last character read. For a number that is its final
  // digit: in the "hp" row the digits fill columns 8 to 27. For nesting it is the opening that
  // goes too deep: 512 levels of five characters fill 2560 columns, so brace 513 stands at 2561,
  // while single brackets reach the limit at column 513.
  const Case cases[] = {
      {"truncated", "{\"a\": [1,\n  2", "line 2, column 3: syntax error while parsing array - unexpected end of input; expected ']'"},
      {"number overflow", "[1,\n 1e400]", "line 2, column 6: number overflow parsing '1e400'"},
      {"whole number beyond 64 bits", "{\"hp\": 99999999999999999999}", "line 1, column 27: whole number 99999999999999999999 is too large", true},
      {"whole number beyond a Value", "[18446744073709551615]", "line 1, column 21: whole number 18446744073709551615 is too large", true},
      {"invalid UTF-8", "[\"ok\",\n\"b\xff\"]", "line 2, column 3: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"b\\xff'"},
      {"nesting", nested(513), "line 1, column 2561: nesting deeper than 512 levels"},
      {"nested lists", nested(600, "[", "]"), "line 1, column 513: nesting deeper than 512 levels"},
  };
  test::ScratchDir scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path path = scratch / "lore.json";
    test::write_file(path, c.text);
    const std::string expected = "Could not read " + path.string() + ": " + c.cause;
    for (const bool value_reader : {true, false}) {
      if (c.value_reader_only && !value_reader) continue;
      try {
        if (value_reader)
          load_json_value(path);
        else
          load_json(path);
        // Unlike FAIL, this does not leave the test, so the other reader and the remaining rows
        // still run.
        ADD_FAILURE() << "read without error";
      } catch (const JsonReadError& error) {
        EXPECT_EQ(std::string(error.what()), expected) << (value_reader ? "Value reader" : "document reader");
      }
    }
  }
  // 512 levels are read by both.
  test::write_file(scratch / "deep.json", nested(512));
  // Together with the nested(513) row this fixes the limit from both sides.
  EXPECT_TRUE(load_json_value(scratch / "deep.json").is_dict());
  EXPECT_TRUE(load_json(scratch / "deep.json").is_object());
}

TEST(JsonReader, DeepNestingFarBeyondTheLimitIsRefusedNotOverrun) {
  // Deep enough to overrun the stack of any recursive walk.
  const std::string text = nested(50000);
  EXPECT_THROW(parse_json_value(text), JsonValueError);
  // The library parses this without the limit of 512, so value_from_json has to count levels
  // itself. A parsed document no longer knows lines and columns, hence the shorter message below.
  const nlohmann::ordered_json document = nlohmann::ordered_json::parse(nested(600, "[", "]"));
  try {
    value_from_json(document);
    FAIL() << "converted without error";
  } catch (const JsonValueError& error) {
    EXPECT_STREQ(error.what(), "JSON nested deeper than 512 levels");
  }
  // 512 opening brackets, the 1 and 512 closing brackets make 1025 characters.
  EXPECT_EQ(value_from_json(nlohmann::ordered_json::parse(nested(512, "[", "]"))).repr().size(), 512u * 2 + 1);
}

TEST(JsonReader, PathsThatAreNoRegularFileAreRefusedUnread) {
  test::ScratchDir scratch;
  std::filesystem::create_directories(scratch / "folder.json");
  // Opening a pipe for reading waits for a writer and /dev/zero never ends, so a reader that did
  // not check the kind of file first would hang here rather than fail.
  ASSERT_EQ(mkfifo((scratch / "pipe.json").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", scratch / "zero.json");
  test::write_file(scratch / "huge.json", "[]");
  // Growing the file fills it with zero bytes, one more than the limit allows. The refusal must
  // come from the size, as the message shows, and not from the bytes after the valid "[]".
  std::filesystem::resize_file(scratch / "huge.json", MAX_READ_FILE_BYTES + 1);
  struct Case {
    const char* name;
    std::string reason;
  };
  const Case cases[] = {
      {"folder.json", "it is a folder, not a file"},
      {"pipe.json", "it is not a regular file"},
      {"zero.json", "it is not a regular file"},
      {"huge.json", "its 268435457 bytes are more than the 268435456 bytes allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string expected = "Could not read " + (scratch / c.name).string() + ": " + c.reason;
    for (const bool value_reader : {true, false}) {
      try {
        if (value_reader)
          load_json_value(scratch / c.name);
        else
          load_json(scratch / c.name);
        ADD_FAILURE() << "read without error";
      } catch (const UnreadableFileError& error) {
        EXPECT_EQ(std::string(error.what()), expected);
      }
    }
  }
}

}  // namespace
}  // namespace qv
