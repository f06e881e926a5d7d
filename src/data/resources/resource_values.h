#pragma once
// Readers and writers of the small value shapes that resource rows store:
// whole numbers, positions as [x, y] or as the text "x,y", colours as
// [r, g, b] or [r, g, b, a]. Readers throw RecordError with a short reason
// that the record adds its field name to.

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "utilities/record_error.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv::resource_values {

// A whole number, a fraction with nothing after the point, or a text that
// reads as a whole number.
int read_int(const Value& stored);
bool read_bool(const Value& stored);
std::string read_text(const Value& stored);

// [x, y] (list or tuple of two whole numbers).
Point read_point(const Value& stored);
Value save_point(Point p);

// "x,y" as a saved position key: two whole numbers joined by a comma.
Point read_pos_text(std::string_view text);
std::string pos_text(Point p);

// [r, g, b] with each channel 0..255; a fourth entry, when present, is ignored.
Color3 read_color3(const Value& stored);
Value save_color3(Color3 c);

// [r, g, b] or [r, g, b, a]; the alpha is 255 when absent.
Color4 read_color4(const Value& stored);
Value save_color4(Color4 c);

// Runs `read` on the row's stored value of `key` when it is present and not
// null; an error it throws gets the field's name in front.
template <typename Fn>
void read_field(const Value& row, std::string_view key, Fn read) {
  const Value* stored = row.find(Value(key));
  if (!stored || stored->is_none()) return;
  try {
    read(*stored);
  } catch (const RecordError& error) {
    throw error.within(fmt::format("field \"{}\"", key));
  }
}

}  // namespace qv::resource_values
