/*
 * Tests the text helpers: number recognition, list parsing, unique names, case conversion and
 * bracket matching. Most tests are tables of inputs and exact results, and the odd inputs in them
 * define the edge rules. Malformed input is handled in one of two ways, which callers must tell
 * apart: some helpers throw ValueError, others return an empty result or leave the text as it is.
 */
#include "utilities/text_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "utilities/errors.h"

namespace qv {
namespace {

using Strings = std::vector<std::string>;

TEST(TextUtilsTest, SeparatorCharactersAreTheUnicodeLineAndParagraphSeparators) {
  EXPECT_EQ(RAW_NEWLINE, "\u2029");
  EXPECT_EQ(SHIFT_NEWLINE, "\u2028");
  const std::string script = std::string("speak;Eirika;Hi") + std::string(RAW_NEWLINE) + "wait;100" +
                             std::string(RAW_NEWLINE) + std::string(SHIFT_NEWLINE);
  // Only the paragraph separator turns into a newline; the line separator passes through
  // unchanged.
  EXPECT_EQ(convert_raw_text_newlines(script), "speak;Eirika;Hi\nwait;100\n" + std::string(SHIFT_NEWLINE));
}

TEST(TextUtilsTest, IsIntOnTexts) {
  // Outer whitespace, one sign, leading zeros and single underscores between digits are accepted.
  // A decimal point, an exponent or a hex prefix makes the text no integer, even for 7.0.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"12", true},   {" 7 ", true},  {" -3 ", true}, {"+4", true},   {"007", true},  {"1_000", true},
      {"\t5\n", true}, {"7.0", false}, {"1.5", false}, {"1e3", false}, {"0x10", false}, {"", false},
      {" ", false},   {"-", false},   {"1__0", false}, {"_1", false},  {"1_", false},  {"1 2", false},
      {"+-1", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(is_int(text), expected) << "'" << text << "'";
}

TEST(TextUtilsTest, IsFloatOnTexts) {
  // A digit is needed on at least one side of the point and after an exponent mark, so "5." and
  // ".5" pass while "." and "1e" fail. The names of infinity and NaN count in any letter case.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"7.0", true}, {"nan", true},   {"-InFiNiTy", true}, {"+inf", true}, {" 1e3 ", true}, {".5", true},
      {"5.", true},  {"-2.5E-3", true}, {"1_0.2_5", true},  {"12", true},   {".", false},    {"e3", false},
      {"1e", false}, {"1.2.3", false}, {"", false},        {"infi", false}, {"0x1p3", false}, {"- 1", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(is_float(text), expected) << "'" << text << "'";
}

TEST(TextUtilsTest, NumberTestsOnValues) {
  EXPECT_TRUE(is_int(Value(3)));
  // A numeric value passes if it can be cut to a whole number, so 2.7 counts here although the
  // text "1.5" does not. Infinity and NaN have no whole part and fail.
  EXPECT_TRUE(is_int(Value(2.7)));
  EXPECT_TRUE(is_int(Value(true)));
  EXPECT_FALSE(is_int(Value(std::numeric_limits<double>::infinity())));
  EXPECT_FALSE(is_int(Value(std::nan(""))));
  EXPECT_FALSE(is_int(Value()));
  EXPECT_FALSE(is_int(Value::list({1})));
  EXPECT_TRUE(is_int(Value(" 8 ")));
  EXPECT_TRUE(is_float(Value(3)));
  EXPECT_TRUE(is_float(Value(std::nan(""))));
  EXPECT_TRUE(is_float(Value("2.5")));
  EXPECT_FALSE(is_float(Value()));
}

TEST(TextUtilsTest, Intify) {
  EXPECT_EQ(intify("1, 2,3"), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(intify("-4"), (std::vector<std::int64_t>{-4}));
  // One bad item rejects the whole list. The last text is a valid number but too large for 64
  // bits.
  for (const char* bad : {"1,x", "1,,2", "", "1.5", "99999999999999999999"}) {
    EXPECT_THROW(intify(bad), ValueError) << bad;
  }
}

TEST(TextUtilsTest, SkillParser) {
  EXPECT_TRUE(skill_parser(std::nullopt).empty());
  // Semicolons part the entries and commas the fields; fields after the second are dropped. An
  // entry needs both a number and a name, so "5" alone throws.
  const auto parsed = skill_parser("1,Vantage;10,Canto,extra");
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[0], (std::pair<std::int64_t, std::string>{1, "Vantage"}));
  EXPECT_EQ(parsed[1], (std::pair<std::int64_t, std::string>{10, "Canto"}));
  EXPECT_THROW(skill_parser("x,Vantage"), ValueError);
  EXPECT_THROW(skill_parser("5"), ValueError);
}

TEST(TextUtilsTest, FindLastNumber) {
  EXPECT_EQ(find_last_number("level12"), 12);
  // The digits must end the text, so a trailing letter hides them.
  EXPECT_EQ(find_last_number("12a"), std::nullopt);
  EXPECT_EQ(find_last_number("a1b007"), 7);
  EXPECT_EQ(find_last_number(""), std::nullopt);
}

TEST(TextUtilsTest, GetPrefix) {
  EXPECT_EQ(get_prefix("Sword12"), "Sword");
  // The cut falls at the digit 1, not at the earlier dot.
  EXPECT_EQ(get_prefix("a.b1.c"), "a.b");
  EXPECT_EQ(get_prefix("portrait.png"), "portrait");
  EXPECT_EQ(get_prefix("3rd"), "");
  // With neither a digit nor a dot there is no place to cut, which is an error and not an empty
  // prefix.
  EXPECT_THROW(get_prefix("plain"), ValueError);
}

TEST(TextUtilsTest, GetNextName) {
  EXPECT_EQ(get_next_name("New Item", Strings{"New Item", "New Item_1"}), "New Item_2");
  // The taken name loses its "_3" first and counting restarts at 1, so the result can be lower
  // than the number given.
  EXPECT_EQ(get_next_name("Sword_3", Strings{"Sword_3"}), "Sword_1");
  EXPECT_EQ(get_next_name("Free", Strings{"Sword"}), "Free");
  EXPECT_EQ(get_next_name("Level 2", Strings{"Level 2", "Level 1"}, " "), "Level 3");
  // Only infix-and-digits is stripped, not bare digits.
  EXPECT_EQ(get_next_name("Sword3", std::set<std::string>{"Sword3"}), "Sword3_1");
}

TEST(TextUtilsTest, GetNextIntAndGenericNid) {
  // A taken number is replaced by the lowest free one counted from 1, here 2, since 1 is taken.
  EXPECT_EQ(get_next_int("201", Strings{"201", "1"}), "2");
  EXPECT_EQ(get_next_int("x", Strings{"y"}), "x");
  // Here counting goes up from the number itself: 202 is taken, so 203. A text that is no number
  // gets a suffix instead.
  EXPECT_EQ(get_next_generic_nid("201", Strings{"201", "202"}), "203");
  EXPECT_EQ(get_next_generic_nid("201", Strings{"202"}), "201");
  EXPECT_EQ(get_next_generic_nid("Soldier", Strings{"Soldier", "Soldier_1"}), "Soldier_2");
}

TEST(TextUtilsTest, CamelCaseAndIgnoreNumbers) {
  // A space goes in where a lower-case letter meets a capital, a digit or a hyphen. "HPBonus" has
  // no such place and stays whole.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"CamelCaseName", "Camel Case Name"}, {"Stat2", "Stat 2"}, {"HPBonus", "HPBonus"},
      {"aB c", "a B c"},  {"ab-c", "ab -c"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(camel_case(in), out) << in;
  EXPECT_EQ(ignore_numbers(" Stat 2 "), "Stat");
  // camel_case gives "Damage 2Bonus", and dropping the digit leaves a single space between the
  // words.
  EXPECT_EQ(ignore_numbers(camel_case("Damage2Bonus")), "Damage Bonus");
}

TEST(TextUtilsTest, CamelToSnake) {
  // In a run of capitals the last one starts the next word if a lower-case letter follows, so
  // "ABc" splits before the B. A digit stays with the word before it.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ScreenPosition", "screen_position"},
      {"HTTPResponse", "http_response"},
      {"PortraitTransition", "portrait_transition"},
      {"Portrait", "portrait"},
      {"already_snake", "already_snake"},
      {"Speed2X", "speed2_x"},
      {"getHTTPResponseCode", "get_http_response_code"},
      {"ABc", "a_bc"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(camel_to_snake(in), out) << in;
}

TEST(TextUtilsTest, SnakeToReadableAndRemovePrefix) {
  EXPECT_EQ(snake_to_readable("max_hp"), "Max Hp");
  // Capitals inside a word are lowered, and a letter after a digit counts as the start of a word.
  EXPECT_EQ(snake_to_readable("HP_bonus2x"), "Hp Bonus2X");
  EXPECT_EQ(remove_prefix("_fog_of_war", "_"), "fog_of_war");
  EXPECT_EQ(remove_prefix("fog", "_"), "fog");
}

TEST(TextUtilsTest, MirrorBracket) {
  const std::string in = "()[]{}<a";
  const std::string out = ")(][}{<a";
  for (std::size_t i = 0; i < in.size(); ++i) EXPECT_EQ(mirror_bracket(in[i]), out[i]) << in[i];
}

TEST(TextUtilsTest, MatchedExpr) {
  EXPECT_EQ(matched_expr("x{a{b}c}y{d}", '{', '}'), (Strings{"{a{b}c}", "{d}"}));
  // A closer with nothing open is skipped, and a group left open at the end is not reported.
  EXPECT_EQ(matched_expr("}a{b}{c", '{', '}'), (Strings{"{b}"}));
  EXPECT_EQ(matched_expr("f(a)(b(c))", '(', ')'), (Strings{"(a)", "(b(c))"}));
  EXPECT_TRUE(matched_expr("plain", '{', '}').empty());
}

TEST(TextUtilsTest, MatchedBlockExpr) {
  EXPECT_EQ(matched_block_expr("a{b}c{d}e", '{', '}'), (Strings{"a", "{b}", "c", "{d}"}));
  // Text and groups alternate, so an empty text stands before a group that has none. This keeps
  // groups at the odd positions.
  EXPECT_EQ(matched_block_expr("{b}{c{d}}", '{', '}'), (Strings{"", "{b}", "", "{c{d}}"}));
  // The text before an unclosed group is dropped along with it, as is any text after the last
  // group.
  EXPECT_EQ(matched_block_expr("a{b}c{d", '{', '}'), (Strings{"a", "{b}"}));
  EXPECT_TRUE(matched_block_expr("abc", '{', '}').empty());
}

TEST(TextUtilsTest, NestedExpr) {
  const Value l = Value::list({"a", Value::list({"b"}), "c"});
  EXPECT_EQ(nested_expr("{a{b}c}d", '{', '}'), l);
  // Each character is an element of its own, and only the first top-level element is returned, so
  // the "y" is lost.
  EXPECT_EQ(nested_expr("xy", '{', '}'), Value("x"));
  EXPECT_EQ(nested_expr("{}", '{', '}'), Value::list({}));
  // A group still open at the end stays in place.
  EXPECT_EQ(nested_expr("{a{b", '{', '}'), Value::list({"a", Value::list({"b"})}));
  // Multi-byte characters stay whole.
  EXPECT_EQ(nested_expr("(é)", '(', ')'), Value::list({"é"}));
  EXPECT_EQ(nested_expr("", '{', '}'), Value());
  // Unlike matched_expr, a closer with nothing open is an error here.
  EXPECT_THROW(nested_expr("a}b", '{', '}'), ValueError);
}

TEST(TextUtilsTest, RemoveAllMatched) {
  // The first opener never closes, so it stays as plain text while the two closed groups after it
  // are removed.
  EXPECT_EQ(remove_all_matched("{d:{eval:f}.{eval:y}.", '{', '}'), "{d:..");
  EXPECT_EQ(remove_all_matched("a{b{c}d}e}f{", '{', '}'), "ae}f{");
  EXPECT_EQ(remove_all_matched("none", '(', ')'), "none");
}

TEST(TextUtilsTest, BracketFunctionsRefuseEqualOpenerAndCloser) {
  // With one character for both roles a group's start and end look alike, so the call is refused
  // even if the text has no bracket.
  EXPECT_THROW(matched_expr("a", '|', '|'), ValueError);
  EXPECT_THROW(matched_block_expr("a", '|', '|'), ValueError);
  EXPECT_THROW(nested_expr("a", '|', '|'), ValueError);
  EXPECT_THROW(remove_all_matched("a", '|', '|'), ValueError);
}

TEST(TextUtilsTest, SplitExprOnComma) {
  struct Case {
    std::string text;
    std::string before;
    // Holds nullopt when there is no comma to split on, which differs from an empty text after a
    // comma.
    std::optional<std::string> after;
  };
  const std::vector<Case> cases = {
      {"f(a, b), 'x, y'", "f(a, b)", " 'x, y'"},
      {"'a,b', c", "'a,b'", " c"},
      {"\"say \\\", hi\", 2", "\"say \\\", hi\"", " 2"},  // escaped quote inside a quote
      {"\"it's, fine\",3", "\"it's, fine\"", "3"},        // the other quote kind is plain text inside
      {"[1, (2, 3}], 4", "[1, (2, 3}]", " 4"},             // any closer pops any opener
      {"a),b", "a)", "b"},                                  // a closer on an empty stack is ignored
      {"no comma here", "no comma here", std::nullopt},
      {"g(1, 2)", "g(1, 2)", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const Case& c : cases) {
    // Only the first comma outside brackets and quotes splits. In "f(a, b), 'x, y'" the comma
    // after a lies inside the parentheses, so the cut comes after the closing one, and the space
    // that follows is kept.
    const auto [before, after] = split_expr_on_comma(c.text);
    EXPECT_EQ(before, c.before) << c.text;
    EXPECT_EQ(after, c.after) << c.text;
  }
}

}  // namespace
}  // namespace qv
