#pragma once
// Stored forms for record tests, written as JSON text.

#include <nlohmann/json.hpp>

#include <string_view>

#include "utilities/json_value.h"
#include "utilities/value.h"

namespace qv::test {

inline Value from_json(std::string_view text) { return value_from_json(nlohmann::ordered_json::parse(text)); }
inline nlohmann::ordered_json to_json(const Value& value) { return value_to_json(value); }

}  // namespace qv::test
