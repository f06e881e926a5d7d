#include "utilities/save_text_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "utilities/save_format.h"
#include "utilities/save_text_forms.h"

namespace qv {

namespace {

// Lists at least this long are counted before they are read, so they are
// made at their final size instead of growing by doubling (which would
// hold up to three times the room of a list of millions at once).
constexpr std::size_t kCountedListLength = 64;

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The element counts of the text's long arrays, by the offset of their
// '[', in offset order. The scan knows only texts and brackets, so for text
// that is not JSON the counts may be off; they only size reserved room.
std::vector<std::pair<std::size_t, std::size_t>> count_long_arrays(std::string_view text) {
  struct Open {
    std::size_t offset;
    std::size_t commas;
    bool array;
    bool filled;
  };
  std::vector<Open> open;
  std::vector<std::pair<std::size_t, std::size_t>> counts;
  auto fill = [&] {
    if (!open.empty()) open.back().filled = true;
  };
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    switch (text[i]) {
      case '"':
        fill();
        for (++i; i < n && text[i] != '"'; ++i)
          if (text[i] == '\\') ++i;
        break;
      case '[':
      case '{':
        // Deeper than a save may go: the read refuses it anyway.
        if (open.size() > static_cast<std::size_t>(kSaveMaxDepth) + 1) i = n;
        fill();
        open.push_back({i, 0, text[i] == '[', false});
        break;
      case ']':
      case '}':
        if (!open.empty()) {
          const Open closed = open.back();
          open.pop_back();
          if (closed.array && closed.filled && closed.commas + 1 >= kCountedListLength)
            counts.emplace_back(closed.offset, closed.commas + 1);
        }
        break;
      case ',':
        if (!open.empty()) ++open.back().commas;
        break;
      case ' ':
      case '\n':
      case '\r':
      case '\t':
        break;
      default:
        fill();
    }
  }
  std::sort(counts.begin(), counts.end());
  return counts;
}

// The tagged forms: their tag and the keys each must hold besides "$t".
enum class Tag { Tuple, Set, Dict, Enum, DateTime, Record, Float };
struct TaggedForm {
  std::string_view name;
  Tag tag;
  std::array<std::string_view, 2> keys;  // an empty second key: one key only
};
constexpr TaggedForm kTaggedForms[] = {
    {"tuple", Tag::Tuple, {"items", ""}},     {"set", Tag::Set, {"items", ""}},
    {"dict", Tag::Dict, {"items", ""}},       {"enum", Tag::Enum, {"type", "name"}},
    {"datetime", Tag::DateTime, {"value", ""}}, {"record", Tag::Record, {"type", "data"}},
    {"float", Tag::Float, {"value", ""}},
};
constexpr std::string_view kNoTag = "a mapping without a \"$t\" tag";

class SaveTextReader {
 public:
  SaveTextReader(std::string_view text, const SaveTypes& types)
      : begin_(text.data()), at_(text.data()), end_(text.data() + text.size()), types_(types),
        long_arrays_(count_long_arrays(text)) {}

  Value document();
  // Refuses the document when a long dict it holds has a key twice; called
  // on the value `document` gave, whose text may be gone by then.
  void check_long_dicts() const {
    for (const LongDict& dict : long_dicts_) check_sorted_hashes(dict.entries, dict.place);
  }

 private:
  // ---- where a fault is ----------------------------------------------------

  using Step = save_text::PathStep;
  class StepScope {
   public:
    StepScope(std::vector<Step>& path, Step step) : path_(path) { path_.push_back(step); }
    ~StepScope() { path_.pop_back(); }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

   private:
    std::vector<Step>& path_;
  };

  std::string place() const { return path_.empty() ? "the top level" : save_text::format_path(path_); }

  [[noreturn]] void syntax(std::string_view what) const {
    throw SaveFormatError(
        fmt::format("Save data is damaged or truncated: {} at byte {}", what, static_cast<std::size_t>(at_ - begin_)));
  }
  [[noreturn]] void fail(std::string_view what) const { damaged_at(place(), what); }
  [[noreturn]] static void damaged_at(const std::string& where, std::string_view what) {
    throw SaveFormatError(fmt::format("Save data is damaged at {}: {}", where, what));
  }
  [[noreturn]] void unexpected_character() const {
    if (at_ == end_) syntax("the text ends early");
    syntax(fmt::format("unexpected character 0x{:02x}", static_cast<unsigned char>(*at_)));
  }

  // ---- JSON text -------------------------------------------------------------

  // The next character past white space, or '\0' at the end.
  char peek() {
    while (at_ < end_ && is_space(*at_)) ++at_;
    return at_ < end_ ? *at_ : '\0';
  }
  void expect(char c) {
    if (peek() != c) unexpected_character();
    ++at_;
  }
  void literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() || std::memcmp(at_, word.data(), word.size()) != 0)
      syntax("a word JSON does not know");
    at_ += word.size();
  }

  std::uint32_t hex4() {
    if (end_ - at_ < 4) syntax("a \\u escape that ends early");
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i, ++at_) {
      const char c = *at_;
      const int digit = is_ascii_digit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (digit < 0) syntax("a \\u escape that is not four hex digits");
      code = code * 16 + static_cast<std::uint32_t>(digit);
    }
    return code;
  }

  static void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  void escape(std::string& out) {
    if (at_ == end_) syntax("the text ends early");
    switch (*at_++) {
      case '"': out += '"'; return;
      case '\\': out += '\\'; return;
      case '/': out += '/'; return;
      case 'b': out += '\b'; return;
      case 'f': out += '\f'; return;
      case 'n': out += '\n'; return;
      case 'r': out += '\r'; return;
      case 't': out += '\t'; return;
      case 'u': {
        std::uint32_t code = hex4();
        if (code >= 0xDC00 && code <= 0xDFFF) syntax("a lone low surrogate");
        if (code >= 0xD800 && code <= 0xDBFF) {
          if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') syntax("a lone high surrogate");
          at_ += 2;
          const std::uint32_t low = hex4();
          if (low < 0xDC00 || low > 0xDFFF) syntax("a high surrogate without its low one");
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(out, code);
        return;
      }
      default: --at_; syntax("an unknown escape");
    }
  }

  // A JSON text; the cursor is on its opening quote.
  std::string text() {
    ++at_;
    std::string out;
    const char* run = at_;
    for (;;) {
      while (at_ < end_) {
        const auto c = static_cast<unsigned char>(*at_);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++at_;
      }
      if (at_ == end_) syntax("a text without its closing quote");
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        out.append(run, at_);
        ++at_;
        return out;
      }
      if (c < 0x20) syntax("a control character in a text");
      if (c >= 0x80) {
        const std::size_t length = save_text::utf8_length(std::string_view(at_, static_cast<std::size_t>(end_ - at_)), 0);
        if (length == 0) syntax("a text that is not UTF-8");
        at_ += length;
        continue;
      }
      out.append(run, at_);
      ++at_;
      escape(out);
      run = at_;
    }
  }

  struct NumberToken {
    std::string_view text;
    bool fraction = false;
  };
  NumberToken number_token() {
    const char* start = at_;
    auto digits = [&] {
      if (at_ == end_ || !is_ascii_digit(*at_)) syntax("a number without its digits");
      while (at_ < end_ && is_ascii_digit(*at_)) ++at_;
    };
    if (*at_ == '-') ++at_;
    if (at_ < end_ && *at_ == '0')
      ++at_;
    else
      digits();
    bool fraction = false;
    if (at_ < end_ && *at_ == '.') {
      fraction = true;
      ++at_;
      digits();
    }
    if (at_ < end_ && (*at_ == 'e' || *at_ == 'E')) {
      fraction = true;
      ++at_;
      if (at_ < end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      digits();
    }
    return {std::string_view(start, static_cast<std::size_t>(at_ - start)), fraction};
  }

  Value number() {
    const NumberToken token = number_token();
    const char* first = token.text.data();
    const char* last = first + token.text.size();
    if (!token.fraction) {
      std::int64_t n = 0;
      if (std::from_chars(first, last, n).ec != std::errc()) fail("whole number out of range");
      return Value(n);
    }
    double d = 0;
    if (std::from_chars(first, last, d).ec != std::errc()) fail("fraction out of range");
    return Value(d);
  }

  // Skips one JSON value of any shape, checking its syntax.
  void skip_value(int depth) {
    if (depth > kSaveMaxDepth) fail(fmt::format("nested deeper than {} levels", kSaveMaxDepth));
    switch (peek()) {
      case '{': ++at_; members(false, [&](const std::string&) { skip_value(depth + 1); }); return;
      case '[': elements([&](std::size_t) { skip_value(depth + 1); }); return;
      case '"': text(); return;
      case 't': literal("true"); return;
      case 'f': literal("false"); return;
      case 'n': literal("null"); return;
      default:
        if (at_ < end_ && (*at_ == '-' || is_ascii_digit(*at_))) {
          number_token();
          return;
        }
        unexpected_character();
    }
  }

  // Calls each(i) with the cursor before element i of the array at the
  // cursor; each must read the element. Answers the count.
  template <typename Each>
  std::size_t elements(Each&& each) {
    ++at_;
    if (peek() == ']') {
      ++at_;
      return 0;
    }
    for (std::size_t i = 0;; ++i) {
      each(i);
      const char c = peek();
      ++at_;
      if (c == ']') return i + 1;
      if (c != ',') {
        --at_;
        unexpected_character();
      }
    }
  }

  // Calls each(key) for the members of a mapping with the cursor before
  // the member's value; each must read the value. The cursor is just past
  // the '{', or just past a member's value when `after_member`.
  template <typename Each>
  void members(bool after_member, Each&& each) {
    char c = peek();
    if (c == '}') {
      ++at_;
      return;
    }
    if (after_member) {
      if (c != ',') unexpected_character();
      ++at_;
    }
    for (;;) {
      if (peek() != '"') unexpected_character();
      const std::string key = text();
      expect(':');
      each(key);
      c = peek();
      if (c == '}') {
        ++at_;
        return;
      }
      if (c != ',') unexpected_character();
      ++at_;
    }
  }

  // The room to reserve for the array at the cursor.
  std::size_t counted_length() const {
    const std::size_t offset = static_cast<std::size_t>(at_ - begin_);
    const auto it = std::lower_bound(long_arrays_.begin(), long_arrays_.end(),
                                     std::pair<std::size_t, std::size_t>(offset, 0));
    if (it == long_arrays_.end() || it->first != offset) return 0;
    return std::min(it->second, static_cast<std::size_t>(end_ - at_) / 2 + 1);
  }

  // ---- values ----------------------------------------------------------------

  Value value(int depth) {
    if (depth > kSaveMaxDepth) fail(fmt::format("nested deeper than {} levels", kSaveMaxDepth));
    switch (peek()) {
      case '{': return tagged(depth);
      case '[': return Value::list(items(depth));
      case '"': return Value(text());
      case 't': literal("true"); return Value(true);
      case 'f': literal("false"); return Value(false);
      case 'n': literal("null"); return Value();
      default:
        if (at_ < end_ && (*at_ == '-' || is_ascii_digit(*at_))) return number();
        unexpected_character();
    }
  }

  // A short list is gathered in the scratch of its depth and then moved
  // into a vector of its exact size: one allocation, no growing.
  template <typename T>
  static std::vector<T> exact_copy(std::vector<T>& gathered) {
    std::vector<T> out(std::make_move_iterator(gathered.begin()), std::make_move_iterator(gathered.end()));
    gathered.clear();
    return out;
  }

  std::vector<Value> items(int depth) {
    auto read_into = [&](std::vector<Value>& out) {
      elements([&](std::size_t i) {
        const StepScope step(path_, {Step::Kind::Position, i});
        out.push_back(value(depth + 1));
      });
    };
    if (const std::size_t counted = counted_length(); counted > 0) {
      std::vector<Value> out;
      out.reserve(counted);
      read_into(out);
      return out;
    }
    std::vector<Value>& gathered = item_scratch_[static_cast<std::size_t>(depth)];
    gathered.clear();
    read_into(gathered);
    return exact_copy(gathered);
  }

  ValueDict dict_items(int depth) {
    // A long dict is read straight into its entries, made at their final
    // size; a short one is gathered first, like a short list.
    const std::size_t counted = counted_length();
    ValueDict dict;
    dict.entries.reserve(counted);
    std::vector<DictEntries::value_type>& gathered = entry_scratch_[static_cast<std::size_t>(depth)];
    gathered.clear();
    auto add = [&](Value key, Value item) {
      if (counted > 0)
        dict.entries.emplace_back(std::move(key), std::move(item));
      else
        gathered.emplace_back(std::move(key), std::move(item));
    };
    elements([&](std::size_t i) {
      auto not_a_pair = [&] { fail(fmt::format("dict entry {} is not a [key, value] pair", i)); };
      if (peek() != '[') not_a_pair();
      ++at_;
      if (peek() == ']') not_a_pair();
      Value key;
      {
        const StepScope step(path_, {Step::Kind::KeyPosition, i});
        key = value(depth + 1);
      }
      if (peek() == ']') not_a_pair();
      expect(',');
      Value item;
      {
        const StepScope step(path_, {Step::Kind::Key, 0, &key});
        item = value(depth + 1);
      }
      if (peek() == ',') not_a_pair();
      expect(']');
      add(std::move(key), std::move(item));
    });
    if (counted == 0) {
      dict.entries.reserve(gathered.size());
      for (auto& entry : gathered) dict.entries.emplace_back(std::move(entry));
      gathered.clear();
    }
    check_distinct_keys(dict.entries);
    return dict;
  }

  // Refuses a dict that holds a key twice, by sorting the keys' hashes: no
  // lookup index is built for a dict that may never be searched, such as
  // the millions of saved variables a counter takes over. A short dict is
  // checked at once; a long one once the whole document is read (see
  // check_long_dicts), when the bytes may have been let go.
  void check_distinct_keys(const DictEntries& entries) {
    const std::size_t n = entries.size();
    if (n <= kLinearSearchLimit) {
      for (std::size_t i = 1; i < n; ++i)
        for (std::size_t j = 0; j < i; ++j)
          if (entries[j].first == entries[i].first) repeated_key(place(), entries[i].first);
      return;
    }
    if (n < kCountedListLength) {
      check_sorted_hashes({&entries[0], n}, place());
      return;
    }
    long_dicts_.push_back({{&entries[0], n}, place()});
  }

  [[noreturn]] static void repeated_key(const std::string& where, const Value& key) {
    damaged_at(where, "dict holds the key " + key.repr() + " twice");
  }

  // The keys' hashes cut to 32 bits beside their positions, 8 bytes a key:
  // a run of equal short hashes is compared key by key.
  static void check_sorted_hashes(std::span<const DictEntries::value_type> entries, const std::string& where) {
    struct Hashed {
      std::uint32_t hash;
      std::uint32_t position;
      auto operator<=>(const Hashed&) const = default;
    };
    const std::size_t n = entries.size();
    if (n > std::numeric_limits<std::uint32_t>::max())
      damaged_at(where, fmt::format("a dict of {} entries", n));
    std::vector<Hashed> hashes(n);
    for (std::size_t i = 0; i < n; ++i)
      hashes[i] = {static_cast<std::uint32_t>(entries[i].first.hash()), static_cast<std::uint32_t>(i)};
    std::sort(hashes.begin(), hashes.end());
    for (std::size_t run = 0; run < n;) {
      std::size_t next = run + 1;
      while (next < n && hashes[next].hash == hashes[run].hash) ++next;
      for (std::size_t i = run + 1; i < next; ++i)
        for (std::size_t j = run; j < i; ++j)
          if (entries[hashes[j].position].first == entries[hashes[i].position].first)
            repeated_key(where, entries[hashes[i].position].first);
      run = next;
    }
  }

  // The tag of the mapping at the cursor. The writer puts "$t" first, which
  // is read in passing (`*after_tag` set, the cursor past its value);
  // otherwise the mapping is scanned for it and the cursor left just past
  // the '{'.
  std::string read_tag(int depth, bool* after_tag) {
    const char* open = at_;
    ++at_;
    if (peek() == '"') {
      const std::string key = text();
      expect(':');
      if (key == "$t") {
        if (peek() != '"') fail(kNoTag);
        *after_tag = true;
        return text();
      }
    }
    at_ = open + 1;
    std::optional<std::string> tag;
    members(false, [&](const std::string& key) {
      if (key == "$t" && !tag) {
        if (peek() != '"') fail(kNoTag);
        tag = text();
      } else {
        skip_value(depth + 1);
      }
    });
    if (!tag) fail(kNoTag);
    at_ = open + 1;
    *after_tag = false;
    return *tag;
  }

  Value tagged(int depth) {
    bool after_tag = false;
    const std::string tag = read_tag(depth, &after_tag);
    const TaggedForm* form = nullptr;
    for (const TaggedForm& candidate : kTaggedForms)
      if (candidate.name == tag) form = &candidate;
    if (!form) fail(fmt::format("unknown tag \"{}\"", tag));

    std::vector<Value> elements_read;
    ValueDict dict;
    std::array<std::string, 2> texts;
    Value payload;
    unsigned seen = 0;
    int tags_to_pass = after_tag ? 0 : 1;  // the "$t" the scan found
    auto record_check = [&]() -> const RecordPayloadCheck& {
      const RecordPayloadCheck* check = types_.record_check(texts[0]);
      if (!check) fail(fmt::format("unknown record type {}", texts[0]));
      return *check;
    };

    members(after_tag, [&](const std::string& key) {
      if (key == "$t") {
        if (tags_to_pass-- == 0) fail(fmt::format("'{}' value holds \"$t\" twice", tag));
        skip_value(depth + 1);
        return;
      }
      const auto slot = std::find(form->keys.begin(), form->keys.end(), key);
      if (key.empty() || slot == form->keys.end()) fail(fmt::format("'{}' value has unexpected key \"{}\"", tag, key));
      const auto index = static_cast<std::size_t>(slot - form->keys.begin());
      if (seen & (1u << index)) fail(fmt::format("'{}' value holds \"{}\" twice", tag, key));
      seen |= 1u << index;
      if (key == "items") {
        if (peek() != '[') fail(fmt::format("'{}' value has \"items\" that is not a list", tag));
        if (form->tag == Tag::Dict)
          dict = dict_items(depth);
        else
          elements_read = items(depth);
      } else if (key == "data") {
        if (seen & 1u) record_check();
        const StepScope step(path_, {Step::Kind::Payload});
        payload = value(depth + 1);
      } else {
        if (peek() != '"') fail(fmt::format("'{}' value has a \"{}\" that is not text", tag, key));
        texts[index] = text();
      }
    });
    for (std::size_t i = 0; i < form->keys.size(); ++i)
      if (!form->keys[i].empty() && !(seen & (1u << i)))
        fail(fmt::format("'{}' value lacks \"{}\"", tag, form->keys[i]));

    switch (form->tag) {
      case Tag::Tuple: return Value::tuple(std::move(elements_read));
      case Tag::Set: {
        ValueSet set;
        set.items.reserve(elements_read.size());
        for (Value& item : elements_read) {
          if (set.contains(item)) fail("set holds " + item.repr() + " twice");
          set.insert(std::move(item));
        }
        return Value(std::move(set));
      }
      case Tag::Dict: return Value(std::move(dict));
      case Tag::Enum:
        if (!types_.is_enum_member(texts[0], texts[1]))
          fail(fmt::format("unknown enumeration member {}.{}", texts[0], texts[1]));
        return Value::enum_member(std::move(texts[0]), std::move(texts[1]));
      case Tag::DateTime: {
        const auto t = save_text::parse_datetime(texts[0]);
        if (!t) fail(fmt::format("\"{}\" is not a date-time", texts[0]));
        return Value(*t);
      }
      case Tag::Record: {
        const RecordPayloadCheck& check = record_check();
        if (check) {
          const std::string fault = check(payload);
          if (!fault.empty()) fail(fmt::format("bad {} record: {}", texts[0], fault));
        }
        return Value::make_record(std::move(texts[0]), std::move(payload));
      }
      case Tag::Float:
        if (texts[0] == "nan") return Value(std::nan(""));
        if (texts[0] == "inf") return Value(HUGE_VAL);
        if (texts[0] == "-inf") return Value(-HUGE_VAL);
        fail(fmt::format("\"{}\" is not a special fraction", texts[0]));
    }
    fail("unknown tag");
  }

  const char* begin_;
  const char* at_;
  const char* end_;
  const SaveTypes& types_;
  std::vector<std::pair<std::size_t, std::size_t>> long_arrays_;
  std::vector<Step> path_;
  // The long dicts read, each with its place, for check_long_dicts. Their
  // entries stay where they are: from here on the values read are only
  // moved, never copied or grown, until the document is handed out.
  struct LongDict {
    std::span<const DictEntries::value_type> entries;
    std::string place;
  };
  std::vector<LongDict> long_dicts_;
  // One scratch a depth, so a list being gathered is never disturbed by
  // the lists inside it; sized once, as nothing may move them meanwhile.
  std::vector<std::vector<Value>> item_scratch_ = std::vector<std::vector<Value>>(kSaveMaxDepth + 2);
  std::vector<std::vector<DictEntries::value_type>> entry_scratch_ =
      std::vector<std::vector<DictEntries::value_type>>(kSaveMaxDepth + 2);
};

Value SaveTextReader::document() {
  if (end_ - at_ >= 3 && std::memcmp(at_, "\xEF\xBB\xBF", 3) == 0) at_ += 3;
  if (peek() != '{') {
    skip_value(0);
    if (peek() != '\0' || at_ != end_) unexpected_character();
    throw SaveFormatError("Not a Quorvane save: the document is not a mapping");
  }
  ++at_;
  std::optional<std::string> format;
  std::optional<std::string> version;  // empty text: not a whole number
  std::optional<std::string> unexpected;
  std::optional<std::string> twice;
  const char* data_at = nullptr;
  std::optional<Value> data;
  auto format_ok = [&] { return format && *format == kSaveFormatName; };
  auto version_ok = [&] { return version && *version == std::to_string(kSaveFormatVersion); };
  members(false, [&](const std::string& key) {
    const bool repeated = (key == "format" && format) || (key == "version" && version) ||
                          (key == "data" && (data || data_at));
    if (repeated) {
      if (!twice) twice = key;
      skip_value(0);
    } else if (key != "format" && key != "version" && key != "data") {
      if (!unexpected) unexpected = key;
      skip_value(0);
    } else if (key == "format") {
      if (peek() == '"') {
        format = text();
      } else {
        format = std::string();
        skip_value(0);
      }
    } else if (key == "version") {
      version = std::string();
      const char c = peek();
      if (c == '-' || is_ascii_digit(c)) {
        const NumberToken token = number_token();
        if (!token.fraction) version = std::string(token.text);
      } else {
        skip_value(0);
      }
    } else if (format_ok() && version_ok()) {
      data = value(0);
    } else {
      data_at = at_;
      skip_value(0);
    }
  });
  if (peek() != '\0' || at_ != end_) unexpected_character();
  if (!format_ok())
    throw SaveFormatError(fmt::format("Not a Quorvane save: \"format\" is not \"{}\"", kSaveFormatName));
  if (!version || version->empty()) throw SaveFormatError("Save has no version number");
  if (!version_ok())
    throw SaveFormatError(fmt::format("Unsupported save version {} (this engine reads version {})", *version,
                                      kSaveFormatVersion));
  if (!data && !data_at) throw SaveFormatError("Save has no \"data\"");
  if (unexpected) throw SaveFormatError(fmt::format("Save has an unexpected key \"{}\"", *unexpected));
  if (twice) throw SaveFormatError(fmt::format("Save has the key \"{}\" twice", *twice));
  if (!data) {
    at_ = data_at;
    data = value(0);
  }
  return std::move(*data);
}

}  // namespace

Value parse_save_document(std::string_view bytes, const SaveTypes& types) {
  SaveTextReader reader(bytes, types);
  Value document = reader.document();
  reader.check_long_dicts();
  return document;
}

Value parse_save_document_releasing(std::string&& bytes, const SaveTypes& types) {
  SaveTextReader reader(bytes, types);
  Value document = reader.document();
  // The text is let go before the keys' check makes its own table, so the
  // two are never held together with the whole tree.
  std::string().swap(bytes);
  reader.check_long_dicts();
  return document;
}

}  // namespace qv
