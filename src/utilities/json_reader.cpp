#include "utilities/json_reader.h"

#include <fmt/format.h>

#include <cstddef>
#include <exception>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "utilities/errors.h"
#include "utilities/file_utils.h"
#include "utilities/json_error_text.h"
#include "utilities/json_value.h"
#include "utilities/message_excerpt.h"

namespace qv {

namespace {

using Json = nlohmann::json;

// A fault the reader found itself (too deep, a number too large), with the
// count of bytes read when it showed.
struct ReadFault {
  std::size_t offset;
  std::string reason;
  std::exception_ptr parser_error;  // the parser's own error, when it found the fault
};

// Walks the text for the parser and leaves where it is in `*cursor`, so a
// fault the builder finds can be placed in the text.
class TrackedIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackedIterator(const char* at, const char** cursor) : at_(at), cursor_(cursor) {}
  reference operator*() const { return *at_; }
  TrackedIterator& operator++() {
    *cursor_ = ++at_;
    return *this;
  }
  TrackedIterator operator++(int) {
    TrackedIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const TrackedIterator& other) const { return at_ == other.at_; }
  bool operator!=(const TrackedIterator& other) const { return at_ != other.at_; }

 private:
  const char* at_;
  const char** cursor_;
};

bool is_number_char(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Builds the Value bottom-up: each open array or object is a frame on a
// stack; a finished value goes into the frame below it, or becomes the root.
class ValueBuilder {
 public:
  ValueBuilder(std::string_view text, const char* const* cursor) : text_(text), cursor_(cursor) {}

  bool null() { return add(Value()); }
  bool boolean(bool b) { return add(Value(b)); }
  bool number_integer(Json::number_integer_t i) { return add(Value(static_cast<std::int64_t>(i))); }
  bool number_unsigned(Json::number_unsigned_t u) {
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      number_fault(fmt::format("whole number {} is too large", u));
    return add(Value(static_cast<std::int64_t>(u)));
  }
  bool number_float(Json::number_float_t d, const Json::string_t& token) {
    // A whole number beyond 64 bits reaches here as a fraction: refused
    // rather than silently rounded.
    if (token.find_first_of(".eE") == std::string::npos)
      number_fault(fmt::format("whole number {} is too large", message_excerpt(token)));
    return add(Value(d));
  }
  bool string(Json::string_t& s) { return add(Value(std::move(s))); }
  bool binary(Json::binary_t&) { throw ReadFault{offset(), "JSON value of a kind that has no Value form", nullptr}; }

  bool start_object(std::size_t) {
    open_container();
    stack_.push_back(Frame{Value(ValueDict{}), Value()});
    return true;
  }
  bool key(Json::string_t& k) {
    stack_.back().key = Value(std::move(k));
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) {
    open_container();
    stack_.push_back(Frame{Value::list(), Value()});
    return true;
  }
  bool end_array() { return close(); }

  // The parser hands its error (a syntax error, a number overflow) with
  // the count of characters it read.
  template <typename Error>
  bool parse_error(std::size_t position, const std::string&, const Error& error) {
    throw ReadFault{position, json_error_reason(error.what()), std::make_exception_ptr(error)};
  }

  Value take_root() { return std::move(root_); }

 private:
  std::size_t offset() const { return static_cast<std::size_t>(*cursor_ - text_.data()); }

  void open_container() {
    if (stack_.size() >= MAX_JSON_DEPTH)
      throw ReadFault{offset(), fmt::format("nesting deeper than {} levels", MAX_JSON_DEPTH), nullptr};
  }

  // The parser has read one character past a number: the fault is placed
  // at the number's last character.
  [[noreturn]] void number_fault(std::string reason) const {
    std::size_t at = offset();
    while (at > 0 && !is_number_char(text_[at - 1])) --at;
    throw ReadFault{at, std::move(reason), nullptr};
  }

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
    // A project's tree is read once and mostly walked in order: its dicts
    // keep no index until searched. Containers keep their spare room, as
    // giving it back would copy each one again for a tree that is soon gone.
    if (finished.is_dict()) finished.as_dict().entries.compact();
    return add(std::move(finished));
  }

  std::string_view text_;
  const char* const* cursor_;
  std::vector<Frame> stack_;
  Value root_;
};

Value read_value(std::string_view text) {
  const char* cursor = text.data();
  ValueBuilder builder(text, &cursor);
  Json::sax_parse(TrackedIterator(text.data(), &cursor), TrackedIterator(text.data() + text.size(), &cursor),
                  &builder);
  return builder.take_root();
}

}  // namespace

Value parse_json_value(std::string_view text) {
  try {
    return read_value(text);
  } catch (const ReadFault& fault) {
    if (fault.parser_error) std::rethrow_exception(fault.parser_error);
    throw JsonValueError(fmt::format("{} (after byte {})", fault.reason, fault.offset));
  }
}

Value load_json_value(const std::filesystem::path& path) {
  if (!std::filesystem::exists(path)) throw FileNotFoundError("Path " + path.string() + " does not exist");
  const std::string text = read_whole_file(path);
  try {
    return read_value(text);
  } catch (const ReadFault& fault) {
    throw json_read_error(path, text, fault.offset, fault.reason);
  }
}

}  // namespace qv
