#pragma once
// The layout arguments of the commands that open choice grids and tables,
// as the table hands them over (enumeration members, texts or pairs) read
// into the menus' own types; anything unreadable gives the default.

#include <optional>
#include <utility>
#include <variant>

#include "utilities/enums.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

// "h", "horiz", "horizontal" (any case) or the member: horizontal; else
// vertical.
Orientation orientation_of(const Value& value);
// A pair of numbers: that position; an alignment member or text: that
// alignment; else `fallback`.
std::variant<Alignments, Point> alignment_or_position_of(const Value& value,
                                                         Alignments fallback = Alignments::CENTER);
Alignments alignment_of(const Value& value, Alignments fallback);
HAlignment text_align_of(const Value& value);
// Two whole numbers, as given; nothing otherwise.
std::optional<std::pair<int, int>> size_of(const Value& value);

}  // namespace qv
