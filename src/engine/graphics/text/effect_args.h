#pragma once
// Arguments of text effects as styled-text tags give them ("<sin idx=4
// y_amplitude=3.5>"): each value a whole number, a number with a fraction
// or a text; and the checks an effect class makes of the arguments it is
// built from.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "utilities/errors.h"

namespace qv {

using EffectArg = std::variant<std::int64_t, double, std::string>;
// Arguments by name, in the order given.
using EffectArgs = std::vector<std::pair<std::string, EffectArg>>;

// Arguments that do not build an effect: an unknown name, a missing
// required one, or a value of the wrong kind.
class EffectArgumentError : public ValueError {
 public:
  using ValueError::ValueError;
};

// A tag's value: a whole number when it is one (an optional sign and
// digits), else a number when it has a fraction or an exponent ("3.5",
// "-.5", "1e3"), else the text itself.
EffectArg parse_effect_arg(std::string_view text);

// The text that reads back as the same value: a whole number as digits, a
// fraction in its shortest exact decimal form ("3.5", "2.0", "1e+16"), a
// text as it is.
std::string effect_arg_text(const EffectArg& value);

// The value as a number (whole numbers converted); 0 for a text.
double effect_arg_number(const EffectArg& value);

enum class ArgKind {
  WholeNumber,          // a whole number
  Number,               // a whole number or a fraction
  PositiveWholeNumber,  // a whole number of at least 1
  Any,                  // any value
};

// One argument an effect class takes: its name, kind and default (none
// for a required one).
struct ArgSpec {
  std::string_view name;
  ArgKind kind;
  std::optional<EffectArg> fallback;
};

// The values of every argument of `specs`, in their order, from `args` by
// name; throws EffectArgumentError naming the offending argument.
std::vector<EffectArg> bind_effect_args(std::span<const ArgSpec> specs, const EffectArgs& args);

}  // namespace qv
