#pragma once
// Conversion between plain JSON documents and Value trees, for project files
// and the other files the engine reads and writes as ordinary JSON.
//
// JSON to Value (containers nested deeper than MAX_JSON_DEPTH refused with
// a JsonValueError): object -> dict with text keys in file order, array -> list,
// integer -> whole number, number with a fraction or exponent -> fraction
// (1.0 stays a fraction), text, true/false, null -> nothing.
//
// Value to JSON: nothing, flags, whole numbers, fractions, text and lists map
// back one to one; tuples and sets become arrays (elements in order). Dict
// keys that are not text are written as JSON writes them: whole numbers in
// decimal, fractions in their text form, true/false as "true"/"false",
// nothing as "null". Anything plain JSON cannot hold is refused with a
// JsonValueError: enumeration members, date-times, named records, object
// references, infinite or not-a-number fractions, dict keys of any other
// kind, and two dict keys that become the same text.

#include <nlohmann/json_fwd.hpp>

#include <stdexcept>

#include "utilities/value.h"

namespace qv {

class JsonValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Value value_from_json(const nlohmann::ordered_json& json);
nlohmann::ordered_json value_to_json(const Value& value);

}  // namespace qv
