/*
 * Checks and converts small stored values, throwing RecordError rather than clamping. Points and
 * colours first pass through a shared shape check, then each element goes through read_int, so
 * whole-number texts and floats work inside them too. The save functions write plain lists of
 * integers.
 */
#include "data/resources/resource_values.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "utilities/record_error.h"
#include "utilities/text_utils.h"

namespace qv::resource_values {

int read_int(const Value& stored) {
  double number = 0;
  if (stored.is_int()) {
    number = static_cast<double>(stored.as_int());
  } else if (stored.is_float() && std::trunc(stored.as_float()) == stored.as_float()) {
    number = stored.as_float();
  } else if (stored.is_string() && text_detail::parse_int(stored.as_string())) {
    number = static_cast<double>(*text_detail::parse_int(stored.as_string()));
  } else {
    throw RecordError("expected an integer, not " + stored.repr());
  }
  // Must come before the cast, which is undefined for a double outside int's range. Every int is
  // exact as a double, so the limits themselves are accepted.
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
    throw RecordError("integer " + stored.repr() + " out of range");
  return static_cast<int>(number);
}

bool read_bool(const Value& stored) {
  if (stored.is_bool()) return stored.as_bool();
  if (stored.is_int()) return stored.as_int() != 0;
  throw RecordError("expected true or false, not " + stored.repr());
}

std::string read_text(const Value& stored) {
  if (stored.is_string()) return stored.as_string();
  throw RecordError("expected a text, not " + stored.repr());
}

namespace {
// Sets a minimum length only, so callers ignore extra entries. The result refers to the stored
// value's own items and must not outlive them.
const std::vector<Value>& read_items(const Value& stored, std::size_t at_least, std::string_view what) {
  if (!stored.is_list() && !stored.is_tuple())
    throw RecordError(fmt::format("expected {}, not {}", what, stored.repr()));
  if (stored.items().size() < at_least)
    throw RecordError(fmt::format("expected {}, not {}", what, stored.repr()));
  return stored.items();
}

std::uint8_t read_channel(const Value& stored) {
  const int channel = read_int(stored);
  // Checked before narrowing, since 256 would otherwise wrap to 0.
  if (channel < 0 || channel > 255) throw RecordError(fmt::format("colour channel {} out of range", channel));
  return static_cast<std::uint8_t>(channel);
}
}  // namespace

Point read_point(const Value& stored) {
  const auto& items = read_items(stored, 2, "an [x, y] pair");
  return {read_int(items[0]), read_int(items[1])};
}

Value save_point(Point p) { return Value::list({p.x, p.y}); }

Point read_pos_text(std::string_view text) {
  const auto comma = text.find(',');
  // Without a comma both halves stay empty and end in the same error as a half that does not
  // parse. "3,4" gives x 3 and y 4.
  const auto x = comma == std::string_view::npos ? std::nullopt : text_detail::parse_int(text.substr(0, comma));
  const auto y = comma == std::string_view::npos ? std::nullopt : text_detail::parse_int(text.substr(comma + 1));
  if (!x || !y || *x < std::numeric_limits<int>::min() || *x > std::numeric_limits<int>::max() ||
      *y < std::numeric_limits<int>::min() || *y > std::numeric_limits<int>::max())
    throw RecordError(fmt::format("position \"{}\" is not two whole numbers joined by a comma", text));
  return {static_cast<int>(*x), static_cast<int>(*y)};
}

std::string pos_text(Point p) { return fmt::format("{},{}", p.x, p.y); }

Color3 read_color3(const Value& stored) {
  const auto& items = read_items(stored, 3, "an [r, g, b] colour");
  return {read_channel(items[0]), read_channel(items[1]), read_channel(items[2])};
}

Value save_color3(Color3 c) { return Value::list({int{c.r}, int{c.g}, int{c.b}}); }

Color4 read_color4(const Value& stored) {
  // Three entries are enough: [10, 20, 30] becomes 10, 20, 30 with alpha 255.
  const auto& items = read_items(stored, 3, "an [r, g, b, a] colour");
  return {read_channel(items[0]), read_channel(items[1]), read_channel(items[2]),
          items.size() > 3 ? read_channel(items[3]) : std::uint8_t{255}};
}

Value save_color4(Color4 c) { return Value::list({int{c.r}, int{c.g}, int{c.b}, int{c.a}}); }

}  // namespace qv::resource_values
