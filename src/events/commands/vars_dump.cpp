/*
 * Turns the two variable tables into one line of JSON by appending to a single string that is
 * passed down by reference. Each table is written as an object, and its values go through a
 * recursive writer that calls itself for the contents of lists, tuples, sets and dictionaries. A
 * path grows alongside the recursion and serves only to name the place of a value that cannot be
 * written. Such a value costs one logged error and a null, while an unusable dictionary key throws
 * out of the whole dump, and the partial text is lost with it.
 */
#include "events/commands/vars_dump.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "utilities/logging.h"
#include "utilities/primitive_counter.h"
#include "utilities/value.h"

namespace qv {
namespace {

void write_escaped_unit(std::string& out, std::uint32_t unit) { out += fmt::format("\\u{:04x}", unit); }

// A JSON string with every control and non-ASCII character escaped; a
// character beyond the basic plane as its surrogate pair.
void write_string(std::string& out, std::string_view text) {
  out.push_back('"');
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
          if (byte < 0x20) write_escaped_unit(out, byte);
          else out.push_back(static_cast<char>(byte));
      }
      ++i;
      continue;
    }
    const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    std::uint32_t code = length == 4 ? byte & 0x07u : length == 3 ? byte & 0x0Fu : length == 2 ? byte & 0x1Fu : 0xFFFDu;
    // The second bound stops a sequence cut off by the end of the text from reading past it.
    for (int k = 1; k < length && i + static_cast<std::size_t>(k) < text.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3Fu);
    i += static_cast<std::size_t>(length);
    if (code >= 0x10000) {
      code -= 0x10000;
      write_escaped_unit(out, 0xD800 + (code >> 10));
      write_escaped_unit(out, 0xDC00 + (code & 0x3FF));
    } else {
      write_escaped_unit(out, code);
    }
  }
  out.push_back('"');
}

// NaN and the infinities must return early, or the suffix step below would turn "inf" into
// "inf.0". That step keeps a whole float recognisable as a float: 2.0 formats as "2" and is
// written 2.0, while 1e+20 already has its "e" and stays as it is.
std::string float_text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  std::string text = fmt::format("{}", value);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// A dictionary key as JSON text; other keys cannot be written.
std::string key_text(const Value& key) {
  if (key.is_string()) return key.as_string();
  if (key.is_bool()) return key.as_bool() ? "true" : "false";
  if (key.is_int()) return std::to_string(key.as_int());
  if (key.is_float()) return float_text(key.as_float());
  if (key.is_none()) return "null";
  throw std::runtime_error("keys must be str, int, float, bool or None, not " + key.repr());
}

// Declared ahead because write_array and write_value call each other.
void write_value(std::string& out, const Value& value, const std::string& path);

// The open and close characters go only into the path, so a set's first element is named "{0}"
// while the output still uses square brackets.
void write_array(std::string& out, const std::vector<Value>& items, const std::string& path, char open, char close) {
  out.push_back('[');
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    write_value(out, items[i], fmt::format("{}{}{}{}", path, open, i, close));
  }
  out.push_back(']');
}

void write_value(std::string& out, const Value& value, const std::string& path) {
  if (value.is_none()) {
    out += "null";
  } else if (value.is_bool()) {
    out += value.as_bool() ? "true" : "false";
  } else if (value.is_int()) {
    out += std::to_string(value.as_int());
  } else if (value.is_float()) {
    out += float_text(value.as_float());
  } else if (value.is_string()) {
    write_string(out, value.as_string());
  } else if (value.is_list() || value.is_tuple()) {
    write_array(out, value.items(), path, '[', ']');
  } else if (value.is_set()) {
    write_array(out, value.items(), path, '{', '}');
  } else if (value.is_dict()) {
    out.push_back('{');
    bool first = true;
    for (const auto& [key, item] : value.as_dict().entries) {
      if (!first) out += ", ";
      first = false;
      const std::string text = key_text(key);
      write_string(out, text);
      out += ": ";
      write_value(out, item, path + "." + text);
    }
    out.push_back('}');
  } else {
    // Writing null after the error keeps the surrounding JSON well formed, and the rest of the
    // dump goes on.
    QV_ERROR("dump_vars: {} holds {}, which cannot be written; cast it into a serializable type",
             path.empty() ? "<root>" : path, value.repr());
    out += "null";
  }
}

void write_scope(std::string& out, std::string_view name, const PrimitiveCounter& vars) {
  write_string(out, name);
  out += ": {";
  bool first = true;
  for (const std::string& key : vars.keys()) {
    if (!first) out += ", ";
    first = false;
    write_string(out, key);
    out += ": ";
    // The table's name starts the path, so errors deeper down read like "level_vars.a[0]".
    write_value(out, vars.get(key), std::string(name) + "." + key);
  }
  out.push_back('}');
}

}  // namespace

std::string dump_vars_json(const PrimitiveCounter& level_vars, const PrimitiveCounter& game_vars) {
  std::string out = "{";
  write_scope(out, "level_vars", level_vars);
  out += ", ";
  write_scope(out, "game_vars", game_vars);
  out.push_back('}');
  return out;
}

}  // namespace qv
