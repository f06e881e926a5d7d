// The conversions that no family gives: places on the map, on the screen
// and on the overworld, and point paths. Each throws on bad text, which
// `convert` answers with the text unchanged.

#include <stdexcept>

#include <fmt/format.h>

#include "events/commands/argument_types.h"
#include "utilities/enums.h"

namespace qv::converters {

using namespace argument_text;

// "3,4": one whole number per comma piece. Parentheses are not removed, so
// "(3,4)" is bad text; a text without a comma (a unit or region nid, a
// placeholder) stays a text.
Value position(std::string_view text) {
  if (text.find(',') == std::string_view::npos) return Value(text);
  std::vector<Value> items;
  for (std::string_view piece : split(text, ',')) items.emplace_back(read_int(piece));
  return Value::tuple(std::move(items));
}

// "(1.5, 2)": one real number per comma piece, parentheses removed.
Value float_position(std::string_view text) {
  if (text.find(',') == std::string_view::npos) return Value(text);
  std::vector<Value> items;
  for (std::string_view piece : split(text, ',')) items.emplace_back(read_float(without_parentheses(piece)));
  return Value::tuple(std::move(items));
}

// "Right,Top", "16,Top", "(10, 20)", "Left": each piece a whole number when
// it reads as one, else a name.
Value screen_position(std::string_view text) {
  std::vector<Value> items;
  for (std::string_view piece : split(text, ',')) {
    const std::string bare = without_parentheses(strip(piece));
    if (auto number = try_read_int(bare))
      items.emplace_back(*number);
    else
      items.emplace_back(strip(bare));
  }
  return Value::tuple(std::move(items));
}

// "center" or two whole numbers "x,y".
Value align_or_position(std::string_view text) {
  if (text.find(',') != std::string_view::npos) {
    const auto pieces = split(text, ',');
    if (pieces.size() != 2) throw std::invalid_argument("a position has two numbers");
    return Value::tuple({Value(read_int(pieces[0])), Value(read_int(pieces[1]))});
  }
  if (auto member = from_text<Alignments>(text)) return enum_to_value(*member);
  throw std::invalid_argument("no alignment");
}

// "x 10.5, y -3": two pieces, each read from its digits, "." and "-"; any
// other text names a node.
Value overworld_location(std::string_view text) {
  const auto pieces = split(text, ',');
  if (pieces.size() != 2) return Value(text);
  std::vector<Value> coords;
  for (std::string_view piece : pieces) {
    std::string number;
    for (char c : piece)
      if ((c >= '0' && c <= '9') || c == '.' || c == '-') number.push_back(c);
    try {
      coords.emplace_back(read_float(number));
    } catch (const std::invalid_argument&) {
      throw std::invalid_argument(fmt::format("Could not parse coordinates from string {}", text));
    }
  }
  return Value::tuple(std::move(coords));
}

// "(1,2)-(3,4)": points between minus signs, each two real numbers. A
// negative coordinate splits at its sign, so such a text stays a text.
Value point_list(std::string_view text) {
  std::vector<Value> points;
  for (std::string_view piece : split(text, '-')) {
    const std::string bare = without_parentheses(strip(piece));
    const auto xy = split(bare, ',');
    if (xy.size() != 2) throw std::invalid_argument("a point has two numbers");
    points.push_back(Value::tuple({Value(read_float(xy[0])), Value(read_float(xy[1]))}));
  }
  return Value::list(std::move(points));
}

}  // namespace qv::converters
