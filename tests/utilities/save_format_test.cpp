/*
 * Checks the JSON form of saves, from a Value tree to bytes or a file and back. A document carries
 * a format name, a version and the data, and kinds that JSON lacks are wrapped in an object tagged
 * "$t". The SaveTypes registry filled by the fixture decides which enumeration members and record
 * types may be written or read. Bad trees and bad documents both end in SaveFormatError, whose
 * message names the place; can_serialize reports the same trouble without throwing.
 */
#include "utilities/save_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "harness/test_support.h"
#include "utilities/errors.h"
#include "utilities/static_random.h"

namespace qv {
namespace {

class SaveFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // LEFT is missing here on purpose, and so is a PrimitiveCounter record: later tests rely on
    // both being unknown.
    types.register_enum("Direction", {"UP", "DOWN"});
    // An empty string means the payload is accepted. Other text is the reason, which the reader
    // puts after "bad TestCounter record:".
    types.register_record("TestCounter", [](const Value& payload) {
      return payload.is_dict() ? std::string() : "expected a dict, got " + payload.type_name();
    });
  }

  SaveTypes types;

  static Value every_kind() {
    Value counter = Value::make_record("TestCounter", Value::dict({{"_random_seed", 3}, {"gold", 2.5}}));
    // Several entries are easy to lose: the big integer has more digits than a double holds
    // exactly, 7 and 7.0 are separate keys, and "$t" is an ordinary key that must not be read as a
    // tag. NaN is left out because it never equals itself, which would break the comparison of
    // whole trees.
    return Value::dict({
        {"none", Value()},
        {"flags", Value::list({true, false})},
        {"whole", 1},
        {"fraction", 1.0},
        {"negative zero", -0.0},
        {"big", Value(std::int64_t{-9007199254740993})},
        {"tiny", 1e-300},
        {"text", "Ünïcödé ✓ \"quoted\" \\ \n tab\t"},
        {"nested", Value::list({Value::list({1, Value::list({2.0, Value::list()})}), Value::tuple()})},
        {Value::tuple({3, 4}), "tuple key"},
        {7, "int key"},
        {7.0, "float key"},
        {"set", Value::set({Value::tuple({1, 2}), "b", 3})},
        {"empty dict", Value::dict()},
        {"enum", Value::enum_member("Direction", "DOWN")},
        {"when", DateTime{2026, 2, 28, 23, 5, 9, 120}},
        {"counter", counter},
        {"$t", Value::dict({{"items", "looks like a tag but is a plain key"}})},
        {"specials", Value::list({HUGE_VAL, -HUGE_VAL})},
    });
  }
};

TEST_F(SaveFormatTest, EveryKindRoundTripsWithOrderAndNumberKinds) {
  const Value tree = every_kind();
  const std::string bytes = write_save_bytes(tree, types);
  const Value back = read_save_bytes(bytes, types);
  EXPECT_EQ(back, tree);
  EXPECT_EQ(back.repr(), tree.repr());  // same order of keys and set members
  EXPECT_TRUE(back.get("whole").is_int());
  EXPECT_TRUE(back.get("fraction").is_float());
  // The sign has to be asked for, since -0.0 == 0.0 holds.
  EXPECT_TRUE(std::signbit(back.get("negative zero").as_float()));
  EXPECT_TRUE(back.contains(7));
  EXPECT_TRUE(back.contains(7.0));
  EXPECT_EQ(back.get(Value::tuple({3, 4})), Value("tuple key"));
  EXPECT_EQ(back.get("counter").as_record().type, "TestCounter");

  // Byte-stable: the same tree twice, and a read tree written again.
  EXPECT_EQ(write_save_bytes(tree, types), bytes);
  EXPECT_EQ(write_save_bytes(back, types), bytes);

  const Value nan_back = read_save_bytes(write_save_bytes(Value::list({std::nan("")}), types), types);
  EXPECT_TRUE(std::isnan(nan_back.items()[0].as_float()));
}

TEST_F(SaveFormatTest, DocumentShape) {
  const Value tree = Value::dict({{"a", 1}, {"b", Value::list({1.0, Value::tuple({"x"})})}});
  // A dict is written as a list of pairs, which keeps its order and allows keys that are not text.
  // A list stays a bare array while a tuple is tagged, and 1.0 keeps its decimal point so that it
  // reads back as a fraction.
  EXPECT_EQ(write_save_bytes(tree, types),
            R"({"format":"quorvane-save","version":1,"data":{"$t":"dict","items":[["a",1],)"
            R"(["b",[1.0,{"$t":"tuple","items":["x"]}]]]}})");
  EXPECT_EQ(write_save_bytes(DateTime{2026, 12, 14, 13, 5, 9, 0}, types),
            R"({"format":"quorvane-save","version":1,"data":{"$t":"datetime","value":"2026-12-14T13:05:09.000000"}})");
}

TEST_F(SaveFormatTest, RefusesBadDocumentsWithAMessage) {
  // Wraps the data in a valid header, so that the data is the only thing wrong with the document.
  auto save = [](const std::string& data) {
    return R"({"format":"quorvane-save","version":1,"data":)" + data + "}";
  };
  struct Case {
    std::string bytes;
    std::string message;
  };
  // A dict of `count` entries "k<i>", entry `repeat_at` repeating the key
  // of entry `repeated`. Long ones are checked once the whole text is read.
  auto dict_with_repeat = [](int count, int repeat_at, int repeated) {
    std::string dict = R"({"$t":"dict","items":[)";
    // With count 20, repeat_at 15 and repeated 3, entry 15 becomes ["k3",15] and clashes with
    // entry 3.
    for (int i = 0; i < count; ++i) dict += fmt::format(R"(["k{}",{}],)", i == repeat_at ? repeated : i, i);
    // Turns the comma after the last entry into the closing bracket. This needs a count of at
    // least 1; with 0 it would overwrite the opening bracket.
    dict.back() = ']';
    return dict + '}';
  };
  // Each message is a fragment to look for. In the case with 100 entries, entry 40 takes the key
  // k70 ahead of the real entry 70, so the repeat lies in the later one; its dict sits under key k
  // of the list's second item, hence [1]['k']. The number 18446744073709551615 is one below 2 to
  // the 64th and does not fit a signed 64-bit integer. In "\xc3(" the first byte opens a two-byte
  // sequence that the bracket cannot finish.
  const Case cases[] = {
      {"", "damaged or truncated"},
      {save(dict_with_repeat(20, 15, 3)), "at the top level: dict holds the key 'k3' twice"},
      {save(dict_with_repeat(500, 499, 0)), "at the top level: dict holds the key 'k0' twice"},
      {save(R"([0, {"$t":"dict","items":[["k",)" + dict_with_repeat(100, 40, 70) + "]]}]"),
       "at [1]['k']: dict holds the key 'k70' twice"},
      {"\xff\xfe", "damaged or truncated"},
      {"[1, 2]", "Not a Quorvane save"},
      {R"({"format":"other","version":1,"data":1})", "Not a Quorvane save"},
      {R"({"format":"quorvane-save","data":1})", "no version"},
      {R"({"format":"quorvane-save","version":"1","data":1})", "no version"},
      {R"({"format":"quorvane-save","version":2,"data":1})", "Unsupported save version 2"},
      {R"({"format":"quorvane-save","version":1})", "no \"data\""},
      {R"({"format":"quorvane-save","version":1,"data":1,"x":0})", "unexpected key \"x\""},
      {save(R"({"a":1})"), "without a \"$t\" tag"},
      {save(R"([1,{"$t":"frozenset","items":[]}])"), "at [1]: unknown tag \"frozenset\""},
      {save(R"({"$t":"record","type":"os.system","data":1})"), "unknown record type os.system"},
      {save(R"({"$t":"record","type":"TestCounter","data":[1]})"), "bad TestCounter record: expected a dict"},
      {save(R"({"$t":"enum","type":"Direction","name":"LEFT"})"), "unknown enumeration member Direction.LEFT"},
      {save(R"({"$t":"enum","type":"Direction"})"), "lacks \"name\""},
      {save(R"({"$t":"tuple","items":[],"extra":1})"), "unexpected key \"extra\""},
      {save(R"({"$t":"tuple","items":{"a":1}})"), "not a list"},
      {save(R"({"$t":"dict","items":[["a",1,2]]})"), "not a [key, value] pair"},
      {save(R"({"$t":"dict","items":[["a",1],["a",2]]})"), "key 'a' twice"},
      {save(R"({"$t":"dict","items":[["k",{"$t":"set","items":[1,1]}]]})"), "at ['k']: set holds 1 twice"},
      {save(R"({"$t":"datetime","value":"2026-02-30T00:00:00.000000"})"), "not a date-time"},
      {save(R"({"$t":"datetime","value":20260101})"), "not text"},
      {save(R"({"$t":"float","value":"1.5"})"), "not a special fraction"},
      {save("18446744073709551615"), "out of range"},
      {save(std::string(300, '[') + std::string(300, ']')), "nested deeper"},
      {save(R"("\ud800")"), "lone high surrogate"},
      {save(R"("\udc00x")"), "lone low surrogate"},
      {save("\"a\tb\""), "control character"},
      {save("\"\xc3(\""), "not UTF-8"},
      {save("01"), "damaged or truncated"},
      {save("1e400"), "fraction out of range"},
      {save(R"({"$t":"tuple","$t":"tuple","items":[]})"), "\"$t\" twice"},
      {save(R"({"$t":"tuple","items":[],"items":[]})"), "\"items\" twice"},
      {save("1") + "x", "damaged or truncated"},
      {R"({"data":1,"format":"quorvane-save","version":1,"data":2})", "the key \"data\" twice"},
  };
  for (const Case& c : cases) {
    try {
      read_save_bytes(c.bytes, types);
      // Records the failure and goes on, so one accepted document does not hide the cases after
      // it.
      ADD_FAILURE() << "accepted: " << c.bytes;
    } catch (const SaveFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << "bytes: " << c.bytes << "\nmessage: " << e.what();
    }
  }
}

TEST_F(SaveFormatTest, ReadsAnyKeyOrderEveryEscapeAndLongListsExactly) {
  // Keys in any order: the tag after its fields, the data before the format.
  EXPECT_EQ(read_save_bytes(R"( {"data": {"items": [1, {"name": "UP", "$t": "enum", "type": "Direction"}],)"
                            R"( "$t": "tuple"}, "version": 1, "format": "quorvane-save"} )",
                            types),
            Value::tuple({1, Value::enum_member("Direction", "UP")}));
  // Escapes, surrogate pairs and every control character come back as written.
  const std::string save_start = R"({"format":"quorvane-save","version":1,"data":)";
  // In the raw string the escapes stay as characters for the reader to decode, while in the
  // expected text the compiler decodes them. The pair d83d, de00 gives 0x10000 + 0x3d * 0x400 +
  // 0x200 = 0x1F600.
  EXPECT_EQ(read_save_bytes(save_start + R"("\u00e9\ud83d\ude00\/\b\f\u0001")" + "}", types),
            Value("\u00e9\U0001F600/\b\f\x01"));
  std::string controls;
  // Starts with the zero character, so the text must be carried by its length and not end at the
  // first zero.
  for (char c = 0; c < 0x20; ++c) controls += c;
  // Long lists are sized by a scan that must pass over brackets and commas
  // inside texts; fractions keep every bit.
  Value long_list = Value::list();
  Value long_dict = Value::dict();
  for (int i = 0; i < 300; ++i) {
    // Every third item is text such as [0],\"] whose brackets, comma, quote and backslash would
    // mislead a scan that took them for structure. The others are fractions, many without an exact
    // binary form.
    long_list.push_back(i % 3 == 0 ? Value(fmt::format("[{}],\\\"]", i)) : Value(i * 0.1));
    long_dict.set_item(fmt::format("k{}", i), Value::list({i, "]"}));
  }
  const Value tree = Value::list({controls, long_list, long_dict, 1e-5, 1e20, 5e-324, 1.7976931348623157e308, -0.0});
  const std::string bytes = write_save_bytes(tree, types);
  const Value back = read_save_bytes(bytes, types);
  EXPECT_EQ(back.repr(), tree.repr());
  // Starts at 3 to pass the text, the list and the dict. Bits are compared because == would let
  // 0.0 stand for -0.0.
  for (std::size_t i = 3; i < tree.items().size(); ++i)
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back.items()[i].as_float()),
              std::bit_cast<std::uint64_t>(tree.items()[i].as_float()));
  EXPECT_NE(bytes.find(R"(\u001f)"), std::string::npos);
}

TEST_F(SaveFormatTest, TruncatedAndCorruptedBytesNeverCrash) {
  const std::string bytes = write_save_bytes(every_kind(), types);
  // The document's last byte closes its outermost object, so no shorter prefix is complete and
  // each must be refused.
  for (std::size_t length = 0; length < bytes.size(); ++length)
    EXPECT_THROW(read_save_bytes(bytes.substr(0, length), types), SaveFormatError) << length;

  // Random single-byte changes either read as some value or are refused.
  LCG g(99);
  // The fixed seed makes the same 2000 changes on each run. A change may hit the inside of a text
  // or put back the same byte, so a successful read is fine; an exception of another type would
  // fail the test.
  for (int i = 0; i < 2000; ++i) {
    // Starts from the intact bytes each time, so that damage does not add up.
    std::string damaged = bytes;
    damaged[static_cast<std::size_t>(g.randrange(static_cast<std::int64_t>(bytes.size())))] =
        static_cast<char>(g.randint(0, 255));
    try {
      read_save_bytes(damaged, types);
    } catch (const SaveFormatError&) {
    }
  }
}

TEST_F(SaveFormatTest, CanSerializeNamesTheFirstBadValue) {
  const Value unit = Value::make_object("UnitObject", "Eirika");
  struct Case {
    Value tree;
    std::string path;
    std::string reason;
  };
  // A path is built from the root: ['units'] for a key, [3] for a position, .keys()[0] for
  // something inside a dict's key, .data for a record's payload, and nothing for the root itself.
  // The first tree holds two objects, and the one under "units" is reported because it comes
  // before "later".
  const Case cases[] = {
      {Value::dict({{"units", Value::list({Value::dict({{"owner", "a"}}), 1, 2,
                                            Value::dict({{"nid", "x"}, {"owner", unit}})})},
                    {"later", Value::make_object("ItemObject", 100)}}),
       "['units'][3]['owner']", "object references cannot be written"},
      {Value::dict({{unit, 1}}), ".keys()[0]", "object references"},
      {Value::tuple({Value::set({1, Value::tuple({unit})})}), "[0][1][0]", "object references"},
      {unit, "", "object references"},
      {Value::make_record("TestCounter", Value::dict({{"who", unit}})), ".data['who']", "object references"},
      {Value::make_record("PrimitiveCounter", Value::dict()), "", "not registered"},
      {Value::list({Value::enum_member("Direction", "LEFT")}), "[0]", "Direction.LEFT is not registered"},
      {Value::list({"ok", std::string("\xc3")}), "[1]", "not valid UTF-8"},
      {Value::list({DateTime{2026, 13, 1}}), "[0]", "not a valid one"},
  };
  for (const Case& c : cases) {
    const SerializeCheck check = can_serialize(c.tree, types);
    EXPECT_FALSE(check) << c.tree.repr();
    EXPECT_EQ(check.path, c.path) << c.tree.repr();
    EXPECT_NE(check.reason.find(c.reason), std::string::npos) << check.reason;
    try {
      write_save_bytes(c.tree, types);
      ADD_FAILURE() << "wrote " << c.tree.repr();
    } catch (const SaveFormatError& e) {
      // The writer must refuse with exactly the text the check gives, so a caller can test a tree
      // first and show the same message.
      EXPECT_EQ(e.what(), check.message());
    }
  }
  EXPECT_EQ(can_serialize(cases[0].tree, types).message(),
            "Cannot serialize UnitObject at ['units'][3]['owner']: object references cannot be written");
  EXPECT_TRUE(can_serialize(every_kind(), types));

  Value deep = Value::list();
  // Each round wraps the list once more; starting from one empty list, the result is kSaveMaxDepth
  // + 6 levels deep.
  for (int i = 0; i < kSaveMaxDepth + 5; ++i) deep = Value::list({deep});
  EXPECT_FALSE(can_serialize(deep, types));
}

TEST_F(SaveFormatTest, FilesAreReplacedWhole) {
  test::ScratchDir dir;
  const auto path = dir / "save0.json";
  write_save_file(path, every_kind(), types);
  // The second tree is much shorter, so bytes left over from the first would make the read below
  // fail.
  write_save_file(path, Value::list({1}), types);
  EXPECT_EQ(read_save_file(path, types), Value::list({1}));
  // No file under the temporary name may stay beside the save once the write is done.
  EXPECT_FALSE(std::filesystem::exists(dir / "save0.json.tmp"));

  // A tree that cannot be written leaves the old file alone.
  EXPECT_THROW(write_save_file(path, Value::make_object("UnitObject", "x"), types), SaveFormatError);
  EXPECT_EQ(read_save_file(path, types), Value::list({1}));

  // A missing file has its own error type, which keeps "no save" apart from "damaged save".
  EXPECT_THROW(read_save_file(dir / "missing.json", types), FileNotFoundError);

  // A file's text is let go before its long dicts' keys are checked: their
  // entries come back whole, and a repeated key is still refused, naming
  // the file and the place.
  Value long_dict = Value::dict();
  for (int i = 0; i < 300; ++i) long_dict.set_item(fmt::format("k{}", i), Value::list({i, fmt::format("v{}", i)}));
  // The same long dict appears twice, under [0]['vars'] and at [1], so the faulty copy can be told
  // from the whole one by its path.
  const Value tree = Value::list({Value::dict({{"vars", long_dict}}), long_dict});
  write_save_file(path, tree, types);
  EXPECT_EQ(read_save_file(path, types).repr(), tree.repr());

  std::string repeated = write_save_bytes(tree, types);
  // Searching from the end finds the key in the copy at [1]. The quotes are part of the match,
  // which makes it the six characters replaced below.
  const std::size_t last = repeated.rfind(R"("k299")");
  ASSERT_NE(last, std::string::npos);
  // Entries 123 and 299 of the last dict now share the key k123, while the dict under [0] stays
  // intact. The JSON itself is still well formed, so only the check for repeated keys can refuse
  // it.
  repeated.replace(last, 6, R"("k123")");
  const struct {
    std::string file;
    std::string bytes;
    std::string message;
  } faults[] = {
      {"bad.json", "{\"format\":", "bad.json: Save data is damaged or truncated"},
      {"repeated.json", repeated, "repeated.json: Save data is damaged at [1]: dict holds the key 'k123' twice"},
  };
  for (const auto& fault : faults) {
    // Written as raw bytes, since write_save_file takes a tree and could not produce these
    // documents.
    test::write_file(dir / fault.file, fault.bytes);
    try {
      read_save_file(dir / fault.file, types);
      ADD_FAILURE() << fault.file;
    } catch (const SaveFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(fault.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace qv
