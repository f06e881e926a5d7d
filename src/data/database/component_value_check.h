#pragma once
// Whether a stored component value fits its class's declared kind, so that a
// record whose component holds, say, a text where the class declares an Int
// is reported when it loads rather than failing later inside a rule.

#include <optional>
#include <string>

#include "data/database/component_type.h"
#include "utilities/value.h"

namespace qv {

// Nothing when `value` suits `expose` (nothing always suits: the class
// default is used), else a short description of the mismatch.
std::optional<std::string> component_value_mismatch(const ComponentExpose& expose, const Value& value);

}  // namespace qv
