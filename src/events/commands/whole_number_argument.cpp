/*
 * Reads one command argument as a 64-bit number and fits it into the caller's range. Integers,
 * floats and digit texts each lead to a number plus a flag for "beyond 64 bits", and one shared
 * clamp and warning follow; anything else throws.
 */
#include "events/commands/whole_number_argument.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "events/commands/argument_types.h"
#include "events/commands/event_command_catalog.h"
#include "utilities/logging.h"

namespace qv {
namespace {

constexpr std::int64_t kLowestWhole = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighestWhole = std::numeric_limits<std::int64_t>::max();

// Digits with an optional sign and single underscores between digits: a
// whole number, though maybe one no 64 bits hold.
bool is_whole_number_text(std::string_view text) {
  text = argument_text::strip(text);
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  if (text.empty() || text.front() == '_' || text.back() == '_') return false;
  // "1_000" passes and "1__0" does not. Looking at i + 1 stays inside the text because a trailing
  // underscore was refused above.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') continue;
    if (text[i] != '_' || text[i + 1] == '_') return false;
  }
  return true;
}

// Strips the text just as is_whole_number_text does, so both look for the sign in the same place.
bool is_negative_text(std::string_view text) { return argument_text::strip(text).starts_with('-'); }

}  // namespace

std::int64_t whole_number_argument(const CommandArguments& args, std::string_view parameter_name,
                                   std::string_view command_nid, WholeRange range) {
  const Value value = args.value(parameter_name);
  std::int64_t number = 0;
  bool beyond_64_bits = false;
  if (value.is_int()) {
    number = value.as_int();
  } else if (value.is_float() && !std::isnan(value.as_float())) {
    // 2^63 is the first double past the largest 64-bit number.
    const double real = value.as_float();
    // -2^63 itself fits, hence the strict comparison on the low side. The test must precede the
    // cast, which is undefined for a double out of range; infinities are caught here too, and a
    // fitting fraction is cut toward zero, so 2.9 gives 2.
    beyond_64_bits = real >= 0x1p63 || real < -0x1p63;
    number = beyond_64_bits ? (real > 0 ? kHighestWhole : kLowestWhole) : static_cast<std::int64_t>(real);
  } else if (value.is_string() && is_whole_number_text(value.as_string())) {
    // The argument's conversion leaves as text only the numbers past 64 bits.
    beyond_64_bits = true;
    number = is_negative_text(value.as_string()) ? kLowestWhole : kHighestWhole;
  } else {
    throw std::invalid_argument(fmt::format("{}: {} '{}' is not a whole number", command_nid, parameter_name,
                                            args.text(parameter_name)));
  }
  // With a range of 0 to 255, 300 becomes 255. The range must have low no greater than high. The
  // flag is tested as well because a number past 64 bits already stands at the limit, so under the
  // default range clamping changes nothing and the warning would be missed.
  const std::int64_t kept = std::clamp(number, range.low, range.high);
  if (beyond_64_bits || kept != number)
    QV_WARNING("{}: {} {} is beyond {} .. {}; {} is used", command_nid, parameter_name, args.text(parameter_name),
               range.low, range.high, kept);
  return kept;
}

}  // namespace qv
