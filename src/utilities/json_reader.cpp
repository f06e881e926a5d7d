#include "utilities/json_reader.h"

#include <fmt/format.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "utilities/errors.h"
#include "utilities/file_utils.h"
#include "utilities/json_value.h"

namespace qv {

namespace {

using Json = nlohmann::json;

// Builds the Value bottom-up: each open array or object is a frame on a
// stack; a finished value goes into the frame below it, or becomes the root.
class ValueBuilder {
 public:
  bool null() { return add(Value()); }
  bool boolean(bool b) { return add(Value(b)); }
  bool number_integer(Json::number_integer_t i) { return add(Value(static_cast<std::int64_t>(i))); }
  bool number_unsigned(Json::number_unsigned_t u) {
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      throw JsonValueError(fmt::format("whole number {} is too large", u));
    return add(Value(static_cast<std::int64_t>(u)));
  }
  bool number_float(Json::number_float_t d, const Json::string_t&) { return add(Value(d)); }
  bool string(Json::string_t& s) { return add(Value(std::move(s))); }
  bool binary(Json::binary_t&) { throw JsonValueError("JSON value of a kind that has no Value form"); }

  bool start_object(std::size_t) {
    stack_.push_back(Frame{Value(ValueDict{}), Value()});
    return true;
  }
  bool key(Json::string_t& k) {
    stack_.back().key = Value(std::move(k));
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) {
    stack_.push_back(Frame{Value::list(), Value()});
    return true;
  }
  bool end_array() { return close(); }

  // The parser hands the error with its own type (parse_error, ...).
  template <typename Error>
  bool parse_error(std::size_t, const std::string&, const Error& error) {
    throw error;
  }

  Value take_root() { return std::move(root_); }

 private:
  struct Frame {
    Value container;  // a list or a dict
    Value key;        // the key of the object member being read
  };

  bool add(Value value) {
    if (stack_.empty()) {
      root_ = std::move(value);
      return true;
    }
    Frame& top = stack_.back();
    if (top.container.is_list())
      top.container.items().push_back(std::move(value));
    else
      top.container.set_item(std::move(top.key), std::move(value));
    return true;
  }

  bool close() {
    Value finished = std::move(stack_.back().container);
    stack_.pop_back();
    // A project's tree is read once and mostly walked in order: its
    // containers keep no spare room, and dicts no index until searched.
    if (finished.is_list())
      finished.items().shrink_to_fit();
    else
      finished.as_dict().entries.compact();
    return add(std::move(finished));
  }

  std::vector<Frame> stack_;
  Value root_;
};

}  // namespace

Value parse_json_value(std::string_view text) {
  ValueBuilder builder;
  Json::sax_parse(text.begin(), text.end(), &builder);
  return builder.take_root();
}

Value load_json_value(const std::filesystem::path& path) {
  if (!std::filesystem::exists(path)) throw FileNotFoundError("Path " + path.string() + " does not exist");
  const std::string text = read_whole_file(path);
  try {
    return parse_json_value(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw JsonReadError("Could not read " + path.string(), e.what());
  }
}

}  // namespace qv
