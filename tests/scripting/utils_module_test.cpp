// `utils` from a condition text: every helper answers what the engine's
// own function answers, whole pairs stay whole, and refused text_list raise
// ValueError.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prologue_conditions.h"
#include "utilities/build_info.h"
#include "utilities/color_utils.h"
#include "utilities/geometry.h"
#include "utilities/math_utils.h"
#include "utilities/strhash.h"
#include "utilities/text_utils.h"

namespace qv {
namespace {

using UtilsModule = test::PrologueConditions;

// Evaluates calls of the `utils` helpers as condition texts and compares each result with the
// matching C++ function's value, or with a literal where the answer is plain. The small converters
// here bring C++ results into the shapes that the texts return: a tuple for a position, vector or
// colour, and a list for tiles or strings. A second table holds the texts that must raise. Both
// tables are evaluated without arguments, so the cases depend on nothing but their own text.
Value pair(Pos p) { return Value::tuple({p.x, p.y}); }
// The members stay doubles. Which overload a case picks therefore says whether a whole or a
// fractional pair is expected.
Value pair(Vec2 v) { return Value::tuple({v.x, v.y}); }
// The channels are cast to int so that they go in as plain whole numbers, whatever type the colour
// stores them in.
Value pair(Color3 c) { return Value::tuple({int(c.r), int(c.g), int(c.b)}); }
// Positions become a list of tuples in the given order, so a case also checks the order in which a
// grid or ray is walked.
Value tiles(const std::vector<Pos>& points) {
  std::vector<Value> out;
  for (const Pos p : points) out.push_back(pair(p));
  return Value::list(std::move(out));
}
// Gives a tuple although it takes a vector, because the interpolation helpers for tuples, such as
// `tlerp`, answer with a tuple in Python.
Value numbers(const std::vector<double>& values) {
  std::vector<Value> out;
  for (const double v : values) out.emplace_back(v);
  return Value::tuple(std::move(out));
}
// Gives a list, the shape in which the bracket matchers return their pieces.
Value text_list(const std::vector<std::string>& values) {
  std::vector<Value> out;
  for (const std::string& v : values) out.emplace_back(v);
  return Value::list(std::move(out));
}

// A text with a comma between two calls evaluates to a tuple, so such cases expect `Value::tuple`
// with one member per call. Whole pairs are checked against the `Pos` overloads. One fractional
// member moves the whole call to `Vec2`: adding (1, 2) and (0.5, 0) expects the pair 1.5 and 2.0.
TEST_F(UtilsModule, EveryHelperGivesTheEnginesAnswer) {
  // Computed once, because its case needs the three fields separately to build a tuple.
  const HsvColor red = rgb2hsv(255, 0, 0);
  // Some inputs sit on edges. `round_pos` gets ties because Python's `round` takes 2.5 to 2 while
  // `std::round` takes it to 3, so separate roundings would disagree. Without its endpoint,
  // `linspace` from 0 to 1 in 4 steps by 0.25 and stops at 0.75. No candidates for
  // `farthest_away_pos` give None, and the other position searches are dereferenced because they
  // must find one. `split_expr_on_comma` ignores the comma inside `f(a, b)`, keeps the space
  // before `c`, and gives None as second part when there is no comma.
  const std::vector<test::TextCase> cases = {
      // Scalars and curves.
      {"utils.clamp(5, 3, 1)", Value(std::int64_t{clamp<std::int64_t>(5, 3, 1)})},
      {"utils.clamp(0.5, 1, 2)", Value(clamp(0.5, 1.0, 2.0))},
      {"utils.sign(-2.5), utils.sign(0)", Value::tuple({sign(-2.5), sign(0)})},
      {"utils.frames_to_ms(27), utils.frames2ms(10)", Value::tuple({frames_to_ms(27), frames2ms(10)})},
      {"utils.lerp(0, 10, 1.5)", Value(lerp(0, 10, 1.5))},
      {"utils.log_interp(0, 100, 0.5), utils.log_interp(0, 100, 0.5, skew=1)",
       Value::tuple({log_interp(0, 100, 0.5), log_interp(0, 100, 0.5, 1)})},
      {"utils.cubic_easing(0, 8, 0.25)", Value(cubic_easing(0, 8, 0.25))},
      {"utils.tlerp((0, 0), (10, 20), 0.5)", numbers(tlerp(std::vector<double>{0, 0}, {10, 20}, 0.5))},
      {"utils.tlog_interp((0, 0), (10, 20), 0.5, 1)", numbers(tlog_interp(std::vector<double>{0, 0}, {10, 20}, 0.5, 1))},
      {"utils.tcubic_easing((0, 0, 0), (8, 8, 8), 0.75)", numbers(tcubic_easing(std::vector<double>{0, 0, 0}, {8, 8, 8}, 0.75))},
      {"utils.model_wave(6, 20, 8)", Value(model_wave(6, 20, 8))},
      {"utils.process_terms([(1, 2), (4, 1)])", Value(process_terms({{1, 2}, {4, 1}}))},
      {"utils.linspace(0, 1, 4, endpoint=False)", Value::list({0.0, 0.25, 0.5, 0.75})},
      {"utils.float_eq(1.0, 1.05, 0.1), utils.float_eq(1.0, 1.1, 0.1)",
       Value::tuple({float_eq(1.0, 1.05, 0.1), float_eq(1.0, 1.1, 0.1)})},
      // Positions and vectors.
      {"utils.distance((0, 0), (3, 4))", Value(distance({0, 0}, {3, 4}))},
      {"utils.calculate_distance((0, 0), (2, -3))", Value(calculate_distance(Pos{0, 0}, Pos{2, -3}))},
      {"utils.calculate_distance((0, 0), (0.5, 1))", Value(calculate_distance(Vec2{0, 0}, Vec2{0.5, 1}))},
      {"utils.dot_product((1, 2), (3, 4))", Value(dot_product({1, 2}, {3, 4}))},
      {"utils.tuple_add((1, 2), (3, 4), (5, 6))", pair(tuple_add(Pos{1, 2}, Pos{3, 4}, Pos{5, 6}))},
      {"utils.tuple_add((1, 2), (0.5, 0))", pair(tuple_add(Vec2{1, 2}, Vec2{0.5, 0}))},
      {"utils.tuple_sub((1, 2), (3, 5))", pair(tuple_sub(Pos{1, 2}, Pos{3, 5}))},
      {"utils.tmult((1, -2), 3), utils.tmult((1, 2), 0.5)",
       Value::tuple({pair(tmult(Pos{1, -2}, 3)), pair(tmult(Vec2{1, 2}, 0.5))})},
      {"utils.tmax((1, 7), (3, 2))", pair(tmax(Pos{1, 7}, Pos{3, 2}))},
      {"utils.tclamp((5, -1), (3, 3), (0, 0))", pair(tclamp(Pos{5, -1}, Pos{3, 3}, Pos{0, 0}))},
      {"utils.magnitude((3, 4)), utils.normalize((3, 4)), utils.normalize((0, 0))",
       Value::tuple({magnitude({3, 4}), pair(normalize({3, 4})), pair(normalize({0, 0}))})},
      {"utils.round_pos((2.5, 3.5)), utils.round_pos((-0.5, -1.5))",
       Value::tuple({pair(round_pos({2.5, 3.5})), pair(round_pos({-0.5, -1.5}))})},
      {"utils.diff_to_floor(-2.25), utils.diff_to_ceil(2.25)", Value::tuple({diff_to_floor(-2.25), diff_to_ceil(2.25)})},
      {"utils.average_pos([(0, 0), (3, 3)]), utils.average_pos([(0, 0), (3, 3)], as_int=True)",
       Value::tuple({pair(average_pos(std::vector<Pos>{{0, 0}, {3, 3}})),
                     pair(round_pos(average_pos(std::vector<Pos>{{0, 0}, {3, 3}})))})},
      {"utils.itergrid(2, 2)", tiles(itergrid(2, 2))},
      {"utils.raytrace((0, 0), (3, 2))", tiles(raytrace({0, 0}, {3, 2}))},
      {"utils.distance_from_line((0, 0), (2, 0), (3, 1)), utils.distance_from_line((0, 0), (2, 0), (3, 1), False)",
       Value::tuple({distance_from_line({0, 0}, {2, 0}, {3, 1}),
                     distance_from_line({0, 0}, {2, 0}, {3, 1}, LineExtent::Infinite)})},
      {"utils.farthest_away_pos((5, 5), [(4, 5), (9, 5), (9, 4)], [(0, 5)])",
       pair(*farthest_away_pos({5, 5}, {{4, 5}, {9, 5}, {9, 4}}, {{0, 5}}))},
      {"utils.farthest_away_pos((5, 5), [], [(0, 5)])", Value()},
      {"utils.smart_farthest_away_pos((5, 5), [(4, 5), (6, 5), (5, 6)], [((4, 5), 1), ((5, 9), 4)])",
       pair(*smart_farthest_away_pos({5, 5}, {{4, 5}, {6, 5}, {5, 6}}, {{{4, 5}, 1.0}, {{5, 9}, 4.0}}))},
      {"utils.flatten_list([1, [2, [3]], (4, 5)])",
       flatten_list(Value::list({1, Value::list({2, Value::list({3})}), Value::tuple({4, 5})}))},
      // Colours and hashes.
      {"utils.strhash('Alden') % 2**31", Value(strhash_residue("Alden"))},
      {"utils.hash_to_color(1000), utils.hash_to_color(359)",
       Value::tuple({pair(hash_to_color(1000)), pair(hash_to_color(359))})},
      {"utils.color_to_hex((255, 0, 16)), utils.hex_to_color('##0xff0010')",
       Value::tuple({Value(color_to_hex(Color3{255, 0, 16})), pair(hex_to_color("##0xff0010"))})},
      {"utils.hsv2rgb(0.5, 1, 1)", pair(hsv2rgb(0.5, 1, 1))},
      {"utils.rgb2hsv(255, 0, 0)", Value::tuple({red.h, red.s, red.v})},
      // Numbers and lists in text.
      {"utils.is_int(' -3 '), utils.is_int('1.5'), utils.is_int(None), utils.is_int(object())",
       Value::tuple({is_int(" -3 "), is_int("1.5"), false, false})},
      {"utils.is_float('1e3'), utils.is_float('x')", Value::tuple({is_float("1e3"), is_float("x")})},
      {"utils.intify('1, 2,3')", Value::list({1, 2, 3})},
      {"utils.skill_parser('1,Foo;2,Bar'), utils.skill_parser(None)",
       Value::tuple({Value::list({Value::tuple({1, "Foo"}), Value::tuple({2, "Bar"})}), Value::list({})})},
      {"utils.find_last_number('level12'), utils.find_last_number('12a')", Value::tuple({12, Value()})},
      {"utils.get_prefix('Sword12')", Value(get_prefix("Sword12"))},
      // Names for new records.
      {"utils.get_next_name('New Item', ['New Item', 'New Item_1'])",
       Value(get_next_name("New Item", std::vector<std::string>{"New Item", "New Item_1"}))},
      {"utils.get_next_int('5', ['5', '1'])", Value(get_next_int("5", std::vector<std::string>{"5", "1"}))},
      {"utils.get_next_generic_nid('3', ['3', '4'])",
       Value(get_next_generic_nid("3", std::vector<std::string>{"3", "4"}))},
      // Case and shape of words.
      {"utils.camel_case('CamelCaseName'), utils.ignore_numbers(' Stat2 ')",
       Value::tuple({camel_case("CamelCaseName"), ignore_numbers(" Stat2 ")})},
      {"utils.camel_to_snake('HTTPResponse'), utils.snake_to_readable('max_hp')",
       Value::tuple({camel_to_snake("HTTPResponse"), snake_to_readable("max_hp")})},
      {"utils.remove_prefix('key_BACK', 'key_'), utils.mirror_bracket('('), utils.mirror_bracket('x')",
       Value::tuple({"BACK", ")", "x"})},
      {"utils.convert_raw_text_newlines('a' + utils.RAW_NEWLINE + 'b')",
       Value(convert_raw_text_newlines(std::string("a") + std::string(RAW_NEWLINE) + "b"))},
      // Brackets and expressions.
      {"utils.matched_expr('a{b}c{d{e}}', '{', '}')", text_list(matched_expr("a{b}c{d{e}}", '{', '}'))},
      {"utils.matched_block_expr('a{b}c', '{', '}')", text_list(matched_block_expr("a{b}c", '{', '}'))},
      {"utils.nested_expr('(a(b))', '(', ')')", nested_expr("(a(b))", '(', ')')},
      {"utils.remove_all_matched('{d:{eval:f}.{eval:y}.', '{', '}')",
       Value(remove_all_matched("{d:{eval:f}.{eval:y}.", '{', '}'))},
      {"utils.split_expr_on_comma('f(a, b), c'), utils.split_expr_on_comma('abc')",
       Value::tuple({Value::tuple({"f(a, b)", " c"}), Value::tuple({"abc", Value()})})},
      {"utils.is_editor_engine_built_version()", Value(is_editor_engine_built_version())},
  };
  // The text is printed on failure, since the loop would not otherwise show which case went wrong.
  // A mismatch does not stop the cases after it.
  for (const test::TextCase& c : cases) EXPECT_EQ(evaluate(c.text), c.expected) << c.text;
}

// Input that a helper cannot read must reach the script as an exception it can name, not as a
// made-up value such as 0 or an empty list.
TEST_F(UtilsModule, RefusedTextsAndBadPositionsRaise) {
  // Each entry is a text and the exception name its error must contain. One bad member refuses the
  // whole of '1,x', and a prefix needs a number after it, so 'abc' fails where 'Sword12' passes.
  // The string 'ab' has two members like a position, but they are not numbers. An empty list has
  // no average. `matched_expr` refuses an opening mark that equals the closing one, as the two
  // could not be told apart.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"utils.intify('1,x')", "ValueError"},
      {"utils.hex_to_color('#fff')", "ValueError"},
      {"utils.get_prefix('abc')", "ValueError"},
      {"utils.matched_expr('a', '{', '{')", "ValueError"},
      {"utils.raytrace((0, 0), 'ab')", "ValueError"},
      {"utils.average_pos([])", "ValueError"},
  };
  // Only the exception's name is searched for, so the rest of the message may change freely. On
  // failure the text is evaluated a second time to print the error it really gave.
  for (const auto& [text, kind] : cases) EXPECT_NE(error_of(text).find(kind), std::string::npos) << text << ": " << error_of(text);
}

}  // namespace
}  // namespace qv
