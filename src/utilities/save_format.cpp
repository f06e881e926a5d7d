#include "utilities/save_format.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "utilities/errors.h"
#include "utilities/file_utils.h"
#include "utilities/position_index.h"

namespace qv {

namespace {

using json = nlohmann::ordered_json;

// ---- shared helpers ---------------------------------------------------------

bool is_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    std::uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, code = c & 0x07;
    } else {
      return false;
    }
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      code = (code << 6) | (cc & 0x3F);
    }
    static constexpr std::uint32_t min_code[] = {0, 0x80, 0x800, 0x10000};
    if (code < min_code[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : days[month - 1];
}

bool valid_datetime(const DateTime& t) {
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= days_in_month(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
         t.minute <= 59 && t.second >= 0 && t.second <= 59 && t.microsecond >= 0 &&
         t.microsecond <= 999999;
}

std::string format_datetime(const DateTime& t) {
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:06}", t.year, t.month, t.day, t.hour,
                     t.minute, t.second, t.microsecond);
}

std::optional<DateTime> parse_datetime(std::string_view text) {
  // Exactly "YYYY-MM-DDTHH:MM:SS.ffffff".
  static constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd.dddddd";
  if (text.size() != shape.size()) return std::nullopt;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return std::nullopt;
  }
  auto number = [&](std::size_t at, std::size_t length) {
    int n = 0;
    for (std::size_t i = at; i < at + length; ++i) n = n * 10 + (text[i] - '0');
    return n;
  };
  DateTime t{number(0, 4), number(5, 2), number(8, 2), number(11, 2),
             number(14, 2), number(17, 2), number(20, 6)};
  if (!valid_datetime(t)) return std::nullopt;
  return t;
}

std::string display_path(const std::string& path) { return path.empty() ? "the top level" : path; }

// ---- checking ---------------------------------------------------------------

class Checker {
 public:
  explicit Checker(const SaveTypes& types) : types_(types) {}

  SerializeCheck run(const Value& value) {
    visit(value, 0);
    return result_;
  }

 private:
  bool fail(const Value& value, std::string reason) {
    result_ = {false, path_, value.type_name(), std::move(reason)};
    return false;
  }

  bool visit_at(const Value& value, int depth, const std::string& step) {
    const std::size_t mark = path_.size();
    path_ += step;
    const bool ok = visit(value, depth);
    if (ok) path_.resize(mark);
    return ok;
  }

  bool visit(const Value& value, int depth) {
    if (depth > kSaveMaxDepth) return fail(value, fmt::format("nested deeper than {} levels", kSaveMaxDepth));
    switch (value.kind()) {
      case ValueKind::None:
      case ValueKind::Bool:
      case ValueKind::Int:
      case ValueKind::Float:
        return true;
      case ValueKind::String:
        return is_utf8(value.as_string()) || fail(value, "text is not valid UTF-8");
      case ValueKind::List:
      case ValueKind::Tuple:
      case ValueKind::Set: {
        const auto& items = value.items();
        for (std::size_t i = 0; i < items.size(); ++i)
          if (!visit_at(items[i], depth + 1, fmt::format("[{}]", i))) return false;
        return true;
      }
      case ValueKind::Dict: {
        const auto& entries = value.as_dict().entries;
        for (std::size_t i = 0; i < entries.size(); ++i) {
          if (!visit_at(entries[i].first, depth + 1, fmt::format(".keys()[{}]", i))) return false;
          if (!visit_at(entries[i].second, depth + 1, "[" + entries[i].first.repr() + "]")) return false;
        }
        return true;
      }
      case ValueKind::Enum: {
        const EnumMember& member = value.as_enum();
        if (!types_.is_enum_member(member.type, member.name))
          return fail(value, fmt::format("enumeration member {}.{} is not registered for saving",
                                         member.type, member.name));
        return true;
      }
      case ValueKind::DateTime:
        return valid_datetime(value.as_datetime()) || fail(value, "the date-time is not a valid one");
      case ValueKind::Record: {
        const Record& record = value.as_record();
        if (!types_.is_record_type(record.type))
          return fail(value, fmt::format("record type {} is not registered for saving", record.type));
        return visit_at(*record.payload, depth + 1, ".data");
      }
      case ValueKind::Object:
        return fail(value, "object references cannot be written");
    }
    return fail(value, "unknown kind of value");
  }

  const SaveTypes& types_;
  std::string path_;
  SerializeCheck result_;
};

// ---- writing ----------------------------------------------------------------

json tagged(std::string_view tag) {
  json out = json::object();
  out["$t"] = tag;
  return out;
}

json encode(const Value& value);

json encode_items(const std::vector<Value>& items) {
  json out = json::array();
  for (const Value& item : items) out.push_back(encode(item));
  return out;
}

json encode(const Value& value) {
  switch (value.kind()) {
    case ValueKind::None: return nullptr;
    case ValueKind::Bool: return value.as_bool();
    case ValueKind::Int: return value.as_int();
    case ValueKind::Float: {
      const double d = value.as_float();
      if (std::isfinite(d)) return d;  // nlohmann writes 1.0 as "1.0"
      json out = tagged("float");
      out["value"] = std::isnan(d) ? "nan" : d > 0 ? "inf" : "-inf";
      return out;
    }
    case ValueKind::String: return value.as_string();
    case ValueKind::List: return encode_items(value.items());
    case ValueKind::Tuple:
    case ValueKind::Set: {
      json out = tagged(value.is_tuple() ? "tuple" : "set");
      out["items"] = encode_items(value.items());
      return out;
    }
    case ValueKind::Dict: {
      json out = tagged("dict");
      json items = json::array();
      for (const auto& [key, item] : value.as_dict().entries)
        items.push_back(json::array({encode(key), encode(item)}));
      out["items"] = std::move(items);
      return out;
    }
    case ValueKind::Enum: {
      json out = tagged("enum");
      out["type"] = value.as_enum().type;
      out["name"] = value.as_enum().name;
      return out;
    }
    case ValueKind::DateTime: {
      json out = tagged("datetime");
      out["value"] = format_datetime(value.as_datetime());
      return out;
    }
    case ValueKind::Record: {
      json out = tagged("record");
      out["type"] = value.as_record().type;
      out["data"] = encode(*value.as_record().payload);
      return out;
    }
    case ValueKind::Object: break;
  }
  throw SaveFormatError("Cannot serialize " + value.type_name());
}

// ---- reading ----------------------------------------------------------------

class Reader {
 public:
  explicit Reader(const SaveTypes& types) : types_(types) {}

  Value decode(const json& node, int depth) {
    if (depth > kSaveMaxDepth) fail(fmt::format("nested deeper than {} levels", kSaveMaxDepth));
    switch (node.type()) {
      case json::value_t::null: return Value();
      case json::value_t::boolean: return node.get<bool>();
      case json::value_t::number_integer: return Value(node.get<std::int64_t>());
      case json::value_t::number_unsigned: {
        const auto n = node.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(INT64_MAX)) fail("whole number out of range");
        return Value(static_cast<std::int64_t>(n));
      }
      case json::value_t::number_float: return Value(node.get<double>());
      case json::value_t::string: return Value(node.get<std::string>());
      case json::value_t::array: {
        std::vector<Value> items;
        items.reserve(node.size());
        for (std::size_t i = 0; i < node.size(); ++i) items.push_back(decode_at(node[i], depth, fmt::format("[{}]", i)));
        return Value::list(std::move(items));
      }
      case json::value_t::object: return decode_tagged(node, depth);
      default: fail("unexpected kind of JSON value");
    }
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw SaveFormatError(fmt::format("Save data is damaged at {}: {}", display_path(path_), what));
  }

 private:
  Value decode_at(const json& node, int depth, const std::string& step) {
    const std::size_t mark = path_.size();
    path_ += step;
    Value out = decode(node, depth + 1);
    path_.resize(mark);
    return out;
  }

  // The tagged object must hold exactly "$t" and the given keys.
  void expect_keys(const json& node, std::string_view tag, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys)
      if (!node.contains(key)) fail(fmt::format("'{}' value lacks \"{}\"", tag, key));
    for (const auto& item : node.items()) {
      if (item.key() == "$t") continue;
      bool known = false;
      for (std::string_view key : keys) known = known || item.key() == key;
      if (!known) fail(fmt::format("'{}' value has unexpected key \"{}\"", tag, item.key()));
    }
  }

  const std::string& text_field(const json& node, std::string_view tag, const char* key) {
    const json& field = node.at(key);
    if (!field.is_string()) fail(fmt::format("'{}' value has a \"{}\" that is not text", tag, key));
    return field.get_ref<const std::string&>();
  }

  std::vector<Value> items_field(const json& node, std::string_view tag, int depth) {
    const json& items = node.at("items");
    if (!items.is_array()) fail(fmt::format("'{}' value has \"items\" that is not a list", tag));
    std::vector<Value> out;
    out.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) out.push_back(decode_at(items[i], depth, fmt::format("[{}]", i)));
    return out;
  }

  Value decode_tagged(const json& node, int depth) {
    const auto tag_it = node.find("$t");
    if (tag_it == node.end() || !tag_it->is_string()) fail("a mapping without a \"$t\" tag");
    const std::string tag = tag_it->get<std::string>();
    if (tag == "tuple") {
      expect_keys(node, tag, {"items"});
      return Value::tuple(items_field(node, tag, depth));
    }
    if (tag == "set") {
      expect_keys(node, tag, {"items"});
      Value out = Value::set();
      for (Value& item : items_field(node, tag, depth)) {
        const std::size_t before = out.size();
        const std::string text = item.repr();
        out.push_back(std::move(item));
        if (out.size() == before) fail("set holds " + text + " twice");
      }
      return out;
    }
    if (tag == "dict") {
      expect_keys(node, tag, {"items"});
      const json& items = node.at("items");
      if (!items.is_array()) fail("'dict' value has \"items\" that is not a list");
      // Room for every entry at once and one lookup each: a dict of
      // millions of variables loads in time proportional to its size.
      ValueDict out;
      out.entries.reserve(items.size());
      for (std::size_t i = 0; i < items.size(); ++i) {
        const json& pair = items[i];
        if (!pair.is_array() || pair.size() != 2) fail(fmt::format("dict entry {} is not a [key, value] pair", i));
        Value key = decode_at(pair[0], depth, fmt::format(".keys()[{}]", i));
        if (out.entries.position_of(key) != PositionIndex::npos) fail("dict holds the key " + key.repr() + " twice");
        Value item = decode_at(pair[1], depth, "[" + key.repr() + "]");
        out.entries.push_back({std::move(key), std::move(item)});
      }
      return Value(std::move(out));
    }
    if (tag == "enum") {
      expect_keys(node, tag, {"type", "name"});
      const std::string& type = text_field(node, tag, "type");
      const std::string& name = text_field(node, tag, "name");
      if (!types_.is_enum_member(type, name)) fail(fmt::format("unknown enumeration member {}.{}", type, name));
      return Value::enum_member(type, name);
    }
    if (tag == "datetime") {
      expect_keys(node, tag, {"value"});
      const std::string& text = text_field(node, tag, "value");
      const auto t = parse_datetime(text);
      if (!t) fail(fmt::format("\"{}\" is not a date-time", text));
      return Value(*t);
    }
    if (tag == "record") {
      expect_keys(node, tag, {"type", "data"});
      const std::string& type = text_field(node, tag, "type");
      const RecordPayloadCheck* check = types_.record_check(type);
      if (!check) fail(fmt::format("unknown record type {}", type));
      Value payload = decode_at(node.at("data"), depth, ".data");
      if (*check) {
        const std::string fault = (*check)(payload);
        if (!fault.empty()) fail(fmt::format("bad {} record: {}", type, fault));
      }
      return Value::make_record(type, std::move(payload));
    }
    if (tag == "float") {
      expect_keys(node, tag, {"value"});
      const std::string& text = text_field(node, tag, "value");
      if (text == "nan") return Value(std::nan(""));
      if (text == "inf") return Value(HUGE_VAL);
      if (text == "-inf") return Value(-HUGE_VAL);
      fail(fmt::format("\"{}\" is not a special fraction", text));
    }
    fail(fmt::format("unknown tag \"{}\"", tag));
  }

  const SaveTypes& types_;
  std::string path_;
};

}  // namespace

// ---- public interface ------------------------------------------------------

std::string SerializeCheck::message() const {
  if (ok) return {};
  return fmt::format("Cannot serialize {} at {}: {}", type_name, display_path(path), reason);
}

SerializeCheck can_serialize(const Value& value, const SaveTypes& types) { return Checker(types).run(value); }

std::string write_save_bytes(const Value& value, const SaveTypes& types) {
  const SerializeCheck check = can_serialize(value, types);
  if (!check) throw SaveFormatError(check.message());
  json document = json::object();
  document["format"] = kSaveFormatName;
  document["version"] = kSaveFormatVersion;
  document["data"] = encode(value);
  return document.dump(-1, ' ', false, json::error_handler_t::strict);
}

Value read_save_bytes(std::string_view bytes, const SaveTypes& types) {
  json document;
  try {
    document = json::parse(bytes.begin(), bytes.end());
  } catch (const json::exception& e) {
    throw SaveFormatError(fmt::format("Save data is damaged or truncated: {}", e.what()));
  }
  if (!document.is_object()) throw SaveFormatError("Not a Quorvane save: the document is not a mapping");
  const auto format = document.find("format");
  if (format == document.end() || !format->is_string() || format->get<std::string>() != kSaveFormatName)
    throw SaveFormatError(fmt::format("Not a Quorvane save: \"format\" is not \"{}\"", kSaveFormatName));
  const auto version = document.find("version");
  if (version == document.end() || !version->is_number_integer())
    throw SaveFormatError("Save has no version number");
  if (version->get<std::int64_t>() != kSaveFormatVersion)
    throw SaveFormatError(fmt::format("Unsupported save version {} (this engine reads version {})",
                                      version->dump(), kSaveFormatVersion));
  const auto data = document.find("data");
  if (data == document.end()) throw SaveFormatError("Save has no \"data\"");
  for (const auto& item : document.items())
    if (item.key() != "format" && item.key() != "version" && item.key() != "data")
      throw SaveFormatError(fmt::format("Save has an unexpected key \"{}\"", item.key()));
  try {
    return Reader(types).decode(*data, 0);
  } catch (const json::exception& e) {
    throw SaveFormatError(fmt::format("Save data is damaged: {}", e.what()));
  }
}

void write_save_file(const std::filesystem::path& path, const Value& value, const SaveTypes& types) {
  write_file_atomically(path, write_save_bytes(value, types));
}

Value read_save_file(const std::filesystem::path& path, const SaveTypes& types) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileNotFoundError("No such save file: " + path.string());
  std::ostringstream contents;
  contents << in.rdbuf();
  try {
    return read_save_bytes(contents.str(), types);
  } catch (const SaveFormatError& e) {
    throw SaveFormatError(path.filename().string() + ": " + e.what());
  }
}

void SaveTypes::register_record(std::string type, RecordPayloadCheck check) {
  records_.insert_or_assign(std::move(type), std::move(check));
}

void SaveTypes::register_enum(std::string type, std::vector<std::string> members) {
  auto& known = enums_[std::move(type)];
  for (std::string& member : members) known.insert(std::move(member));
}

const RecordPayloadCheck* SaveTypes::record_check(std::string_view type) const {
  const auto it = records_.find(type);
  return it == records_.end() ? nullptr : &it->second;
}

bool SaveTypes::is_record_type(std::string_view type) const { return record_check(type) != nullptr; }

bool SaveTypes::is_enum_member(std::string_view type, std::string_view name) const {
  const auto it = enums_.find(type);
  return it != enums_.end() && it->second.contains(name);
}

}  // namespace qv
