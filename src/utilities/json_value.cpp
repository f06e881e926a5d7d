/*
 * Converts between ordered JSON documents and Value trees, recursively in both directions. Reading
 * starts in value_from_json and alternates between value_at_depth, which builds one value, and
 * container_item, which checks the nesting before going a level down. Writing is done by
 * value_to_json, which calls itself for dict members, uses array_of for sequences and key_text for
 * dict keys that are not text. What the other side cannot hold ends the whole conversion with a
 * JsonValueError, so no partial result is returned.
 */
#include "utilities/json_value.h"

#include "utilities/json_error_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace qv {

namespace {

using OrderedJson = nlohmann::ordered_json;

std::string key_text(const Value& key) {
  switch (key.kind()) {
    case ValueKind::String: return key.as_string();
    case ValueKind::Int: return std::to_string(key.as_int());
    case ValueKind::Bool: return key.as_bool() ? "true" : "false";
    case ValueKind::None: return "null";
    case ValueKind::Float:
      // Tested before the text form is used, so that an infinite or not-a-number key is refused
      // and not written as an ordinary string.
      if (!std::isfinite(key.as_float()))
        throw JsonValueError(fmt::format("dict key {} has no JSON form", key.repr()));
      return key.repr();
    default:
      throw JsonValueError(fmt::format("dict key {} of type {} has no JSON form", key.repr(),
                                       key.type_name()));
  }
}

OrderedJson array_of(const std::vector<Value>& items) {
  OrderedJson out = OrderedJson::array();
  for (const Value& item : items) out.push_back(value_to_json(item));
  return out;
}

Value value_at_depth(const OrderedJson& json, std::size_t depth);

// `depth` is the level of the container that holds `json`, with the root at 1. A container at
// level 512 may therefore still hold numbers and text, but an array or object inside it is
// refused, even an empty one.
Value container_item(const OrderedJson& json, std::size_t depth) {
  if (depth >= MAX_JSON_DEPTH && json.is_structured())
    throw JsonValueError(fmt::format("JSON nested deeper than {} levels", MAX_JSON_DEPTH));
  return value_at_depth(json, depth + 1);
}

Value value_at_depth(const OrderedJson& json, std::size_t depth) {
  switch (json.type()) {
    case OrderedJson::value_t::null: return Value();
    case OrderedJson::value_t::boolean: return Value(json.get<bool>());
    case OrderedJson::value_t::number_integer: return Value(json.get<std::int64_t>());
    case OrderedJson::value_t::number_unsigned: {
      const auto u = json.get<std::uint64_t>();
      // 9223372036854775807 still fits; one more is refused here, as the cast below would turn it
      // into a negative number.
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        throw JsonValueError(fmt::format("whole number {} is too large", u));
      return Value(static_cast<std::int64_t>(u));
    }
    case OrderedJson::value_t::number_float: return Value(json.get<double>());
    case OrderedJson::value_t::string: return Value(json.get_ref<const std::string&>());
    case OrderedJson::value_t::array: {
      std::vector<Value> items;
      items.reserve(json.size());
      for (const OrderedJson& item : json) items.push_back(container_item(item, depth));
      return Value::list(std::move(items));
    }
    case OrderedJson::value_t::object: {
      ValueDict dict;
      dict.entries.reserve(json.size());
      // A JSON object cannot repeat a key once parsed, so entries go in as they come.
      for (auto it = json.begin(); it != json.end(); ++it)
        dict.entries.emplace_back(Value(it.key()), container_item(it.value(), depth));
      return Value(std::move(dict));
    }
    case OrderedJson::value_t::binary:
    case OrderedJson::value_t::discarded: break;
  }
  throw JsonValueError("JSON value of a kind that has no Value form");
}

}  // namespace

Value value_from_json(const OrderedJson& json) { return value_at_depth(json, 1); }

// Lists, tuples and sets all end up as arrays, so a tuple or set read back with value_from_json
// comes back as a list.
OrderedJson value_to_json(const Value& value) {
  switch (value.kind()) {
    case ValueKind::None: return nullptr;
    case ValueKind::Bool: return value.as_bool();
    case ValueKind::Int: return value.as_int();
    case ValueKind::Float:
      if (!std::isfinite(value.as_float()))
        throw JsonValueError(fmt::format("{} has no JSON form", value.repr()));
      return value.as_float();
    case ValueKind::String: return value.as_string();
    case ValueKind::List:
    case ValueKind::Tuple:
    case ValueKind::Set: return array_of(value.items());
    case ValueKind::Dict: {
      const auto& entries = value.as_dict().entries;
      OrderedJson out = OrderedJson::object();
      // The ordered object is a vector of key and value pairs underneath, which is what allows the
      // reserve here and the direct appends below. Appending this way checks no key, so the code
      // has to keep the keys distinct itself.
      auto& object = out.get_ref<OrderedJson::object_t&>();
      object.reserve(entries.size());
      // Text keys of a dict are distinct already; only keys written as text
      // can collide, so the seen-set is kept only when there are some.
      const bool all_text = std::all_of(entries.begin(), entries.end(),
                                        [](const auto& entry) { return entry.first.is_string(); });
      std::unordered_set<std::string> seen;
      // The text keys are entered before any member is written, so a clash is found whichever key
      // comes first: with the keys 1 and "1" in that order, the whole number already meets "1" in
      // the set and is refused.
      if (!all_text)
        for (const auto& entry : entries)
          if (entry.first.is_string()) seen.insert(entry.first.as_string());
      for (const auto& [key, item] : entries) {
        if (key.is_string()) {
          // Appended directly: the object's own insert searches every key first.
          object.emplace_back(key.as_string(), value_to_json(item));
          continue;
        }
        std::string text = key_text(key);
        // Also catches two keys that are both not text but are written alike, as each one's text
        // joins the set here.
        if (!seen.insert(text).second)
          throw JsonValueError(fmt::format("two dict keys both written as \"{}\"", text));
        object.emplace_back(std::move(text), value_to_json(item));
      }
      return out;
    }
    case ValueKind::Enum:
    case ValueKind::DateTime:
    case ValueKind::Record:
    case ValueKind::Object: break;
  }
  throw JsonValueError(fmt::format("a value of type {} has no plain JSON form", value.type_name()));
}

}  // namespace qv
