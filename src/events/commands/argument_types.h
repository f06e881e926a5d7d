#pragma once
// The argument types of event command keywords: 114 named types, each a
// row of one table (its family, whether its text is brace-evaluated first,
// its options or enumeration, its converter), reached by name.
//
// At run time only conversion matters: `convert` turns an argument text into
// the value the command's implementation receives, and gives the text back
// unchanged whenever the type cannot read it. Conversion consults no
// catalog.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/value.h"

namespace qv {

enum class ValidatorFamily {
  Base,      // the text as it is, unless the type converts it itself
  Sequence,  // pieces between delimiters, each converted
  Dict,      // key, value, key, value ... between commas
  Option,    // one of a list of texts
  Enum,      // a member of an enumeration, by its text
  Eval,      // the brace forms of the text evaluator
};

// A converter gives the value, or throws when the text is bad.
using ArgumentConverter = Value (*)(std::string_view text);

struct ArgumentType {
  std::string_view name;
  ValidatorFamily family = ValidatorFamily::Base;
  // The text is brace-evaluated before conversion (all but EvaluableString).
  bool can_preprocess = true;
  // The editor adds its generic completions (Speaker only).
  bool include_generic_completions = false;
  // The acceptable texts of an option or enumeration type.
  std::span<const std::string_view> options;
  // Null: the text converts to itself.
  ArgumentConverter converter = nullptr;
  // The brace-form tags that also name the type ("d", "data", ...).
  std::span<const std::string_view> tags;

  bool is_enum() const { return family == ValidatorFamily::Enum; }
};

// The type registered under a name (a leading "*" dropped): every type, the
// five generic families and the brace-form tags. Case matters: "Item" is
// the item type, "item" the brace form of item fields. Empty or unknown:
// nothing.
const ArgumentType* get(std::string_view type_name);

// The run-time value of an argument text: nothing for an empty type name or
// text; the text for an unknown type or a text the type cannot read.
Value convert(std::string_view type_name, std::string_view text);

// Every registered name, in registration order.
std::vector<std::string_view> argument_type_names();

// The hand-written conversions (argument_converters.cpp).
namespace converters {
Value position(std::string_view text);
Value float_position(std::string_view text);
Value screen_position(std::string_view text);
Value align_or_position(std::string_view text);
Value overworld_location(std::string_view text);
Value point_list(std::string_view text);
}  // namespace converters

// Shared readers of the conversions; each throws on bad text.
namespace argument_text {
// Blanks removed at both ends (ASCII white space).
std::string_view strip(std::string_view text);
// A whole number: optional sign, digits (single underscores between them
// allowed), blanks around.
std::optional<std::int64_t> try_read_int(std::string_view text);
std::int64_t read_int(std::string_view text);
// A real number as the script language reads one.
double read_float(std::string_view text);
// The text without any "(" or ")".
std::string without_parentheses(std::string_view text);
// The pieces between each `delim`, kept empty where two meet.
std::vector<std::string_view> split(std::string_view text, char delim);
}  // namespace argument_text

}  // namespace qv
