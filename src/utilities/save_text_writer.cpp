/*
 * Prints a Value tree as JSON text by appending to a single string. The opening with the format
 * name and version goes in first, then the writer walks the tree depth first, calling itself for
 * nested values, and the closing brace comes last. Null, booleans, integers, finite fractions,
 * strings and lists become plain JSON, while the remaining kinds it accepts become objects whose
 * "$t" entry names the kind. An object reference at any depth throws, so the caller never receives
 * a partly written text.
 */
#include "utilities/save_text_writer.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "utilities/save_format.h"
#include "utilities/save_text_forms.h"

namespace qv {

namespace {

class SaveTextWriter {
 public:
  explicit SaveTextWriter(std::string& out) : out_(out) {}

  void value(const Value& value) {
    switch (value.kind()) {
      case ValueKind::None: out_ += "null"; return;
      case ValueKind::Bool: out_ += value.as_bool() ? "true" : "false"; return;
      case ValueKind::Int: {
        // The longest 64-bit integer, -9223372036854775808, takes 20 characters, so the buffer
        // cannot run out and the error code is not needed.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value.as_int()).ptr;
        out_.append(digits, end);
        return;
      }
      case ValueKind::Float: return fraction(value.as_float());
      case ValueKind::String: return text(value.as_string());
      case ValueKind::List: return items(value.items());
      case ValueKind::Tuple:
      case ValueKind::Set:
        // A bare JSON array already means a list, so these two need a tag to stay distinct: a
        // tuple of 1 and 2 becomes {"$t":"tuple","items":[1,2]}.
        open_tagged(value.is_tuple() ? "tuple" : "set");
        out_ += ",\"items\":";
        items(value.items());
        out_ += '}';
        return;
      case ValueKind::Dict: {
        open_tagged("dict");
        // Keys may be values of other kinds than text, which JSON object keys cannot express, so
        // each entry is written as a pair in stored order: 1 mapped to "a" gives [[1,"a"]].
        out_ += ",\"items\":[";
        bool first = true;
        for (const auto& [key, item] : value.as_dict().entries) {
          if (!first) out_ += ',';
          first = false;
          out_ += '[';
          this->value(key);
          out_ += ',';
          this->value(item);
          out_ += ']';
        }
        out_ += "]}";
        return;
      }
      case ValueKind::Enum:
        open_tagged("enum");
        out_ += ",\"type\":";
        text(value.as_enum().type);
        out_ += ",\"name\":";
        text(value.as_enum().name);
        out_ += '}';
        return;
      case ValueKind::DateTime:
        open_tagged("datetime");
        out_ += ",\"value\":";
        text(save_text::format_datetime(value.as_datetime()));
        out_ += '}';
        return;
      case ValueKind::Record:
        open_tagged("record");
        out_ += ",\"type\":";
        text(value.as_record().type);
        out_ += ",\"data\":";
        this->value(*value.as_record().payload);
        out_ += '}';
        return;
      case ValueKind::Object: break;
    }
    throw SaveFormatError("Cannot serialize " + value.type_name());
  }

 private:
  // Leaves the object open: the caller adds its further entries, each starting with a comma, and
  // the closing brace.
  void open_tagged(std::string_view tag) {
    out_ += "{\"$t\":\"";
    out_ += tag;
    out_ += '"';
  }

  void items(const std::vector<Value>& items) {
    out_ += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) out_ += ',';
      value(items[i]);
    }
    out_ += ']';
  }

  // A finite fraction as the JSON library writes one (shortest form that
  // reads back exactly, always with a point or an exponent, so 1.0 stays a
  // fraction); the others tagged.
  void fraction(double d) {
    if (std::isfinite(d)) {
      out_ += nlohmann::json(d).dump();
      return;
    }
    open_tagged("float");
    out_ += ",\"value\":\"";
    // NaN has to be tested first, because d > 0 is false for it and it would come out as "-inf".
    out_ += std::isnan(d) ? "nan" : d > 0 ? "inf" : "-inf";
    out_ += "\"}";
  }

  // JSON text with the control characters, the quote and the backslash
  // escaped; everything else, UTF-8 included, as it is.
  void text(std::string_view s) {
    out_ += '"';
    // Start of the stretch not yet copied. Plain bytes are only passed over and then appended in
    // one go when an escape or the end is reached.
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      // Where char is signed, UTF-8 bytes from 0x80 up would compare as below 0x20 and be escaped
      // as control characters.
      const auto c = static_cast<unsigned char>(s[i]);
      if (c >= 0x20 && c != '"' && c != '\\') continue;
      out_.append(s, run, i - run);
      run = i + 1;
      switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\b': out_ += "\\b"; break;
        case '\f': out_ += "\\f"; break;
        case '\n': out_ += "\\n"; break;
        case '\r': out_ += "\\r"; break;
        case '\t': out_ += "\\t"; break;
        default: {
          static constexpr char hex[] = "0123456789abcdef";
          out_ += "\\u00";
          out_ += hex[c >> 4];
          out_ += hex[c & 0xF];
        }
      }
    }
    out_.append(s, run, s.size() - run);
    out_ += '"';
  }

  std::string& out_;
};

}  // namespace

std::string print_save_document(const Value& data) {
  std::string out = "{\"format\":\"";
  out += kSaveFormatName;
  out += "\",\"version\":";
  out += std::to_string(kSaveFormatVersion);
  out += ",\"data\":";
  SaveTextWriter(out).value(data);
  out += '}';
  return out;
}

}  // namespace qv
