#pragma once
// Value: the dynamic value that game and level variables, save dictionaries,
// action fields, event arguments and the script bridge exchange.
//
// Kinds: nothing, flag, whole number, fraction, text, list, tuple, set,
// insertion-ordered dict with Value keys, enumeration member, local
// date-time, named record (a typed payload stored whole, such as a
// PrimitiveCounter) and object reference (a run-time object named by its
// type and nid or uid; never an address).
//
// Equality is strict by kind: the whole number 1 and the fraction 1.0 are
// different values, so a round trip through a save keeps them apart. Sets
// and dicts are equal when they hold the same members or entries in any
// order; their hash and their ordering ignore the order too (ordering
// compares them in a canonical order). A NaN fraction equals nothing and
// is unordered against every fraction.
//
// Dict and set lookups cost O(1) on average past a few entries; a text key
// can be looked up as a string_view without making a Value.
//
// A Value takes 16 bytes: flags, whole numbers, fractions and texts of up
// to 14 characters sit in it; everything else sits in a box it owns (or
// shares, for the never-changed enumeration members, records and object
// references). A dict of millions of short text keys and numbers (a large
// save's variables) so costs 32 bytes an entry.

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>  // std::bad_variant_access, thrown for the wrong kind
#include <vector>

#include "utilities/position_index.h"

namespace qv {

class Value;

// The text a Value holds, read in place: its characters (followed by a NUL,
// so c_str() is safe) and a std::string made wherever one is asked for. It
// views the Value it came from and is valid only as long as that Value is
// neither changed nor moved. It cannot be assigned to: the text of a Value
// changes only by giving the Value a new one.
class ValueText : public std::string_view {
 public:
  ValueText(const char* chars, std::size_t size) : std::string_view(chars, size) {}
  // A literal in the other branch of a choice: `v.is_string() ? v.as_string() : ""`.
  ValueText(const char* chars) : std::string_view(chars) {}
  ValueText(const ValueText&) = default;
  ValueText& operator=(const ValueText&) = delete;

  const char* c_str() const { return data(); }
  operator std::string() const { return std::string(data(), size()); }
};

std::string operator+(const ValueText& a, std::string_view b);
std::string operator+(std::string_view a, const ValueText& b);
std::string operator+(const ValueText& a, const ValueText& b);
std::string operator+(const ValueText& a, const char* b);
std::string operator+(const char* a, const ValueText& b);
std::string operator+(const ValueText& a, const std::string& b);
std::string operator+(const std::string& a, const ValueText& b);

// A text key given as anything that reads as a string_view.
template <typename K>
concept TextKeyLike = std::convertible_to<const K&, std::string_view> && !std::same_as<std::remove_cvref_t<K>, Value>;

struct ValueList {
  std::vector<Value> items;
};
struct ValueTuple {
  std::vector<Value> items;
};

// Runs of up to this many keys are searched in order; longer ones get a
// hash index, built at their first lookup and kept in step after that.
inline constexpr std::size_t kLinearSearchLimit = 8;

// The entries of a dict in insertion order. Appending, changing a value in
// place and erasing through these members keep the dict's index in step;
// an entry's key must never be changed in place.
class DictEntries {
 public:
  using value_type = std::pair<Value, Value>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  DictEntries() = default;
  DictEntries(const DictEntries& other);
  DictEntries& operator=(const DictEntries& other);
  DictEntries(DictEntries&&) noexcept = default;
  DictEntries& operator=(DictEntries&&) noexcept = default;
  ~DictEntries();

  std::size_t size() const;
  bool empty() const;
  void reserve(std::size_t count);
  const value_type& operator[](std::size_t i) const;
  value_type& operator[](std::size_t i);
  const_iterator begin() const;
  const_iterator end() const;
  iterator begin();
  iterator end();

  // Appends without looking for the key (a loader whose keys are distinct
  // already); a repeated key stays behind the first, which lookups find.
  template <typename... Args>
  value_type& emplace_back(Args&&... args);
  void push_back(value_type entry);
  // Gives the key this value: in the key's entry when there is one, in a
  // new entry at the end otherwise. The key is hashed at most once, and only
  // past kLinearSearchLimit entries.
  void insert_or_assign(Value key, Value value);
  iterator erase(const_iterator at);
  void clear();
  // Gives back the index (rebuilt by the next lookup that needs it), for a
  // finished dict that may never be searched again; entries keep their room.
  void compact();

  // The position of the key, or PositionIndex::npos.
  std::size_t position_of(const Value& key) const;
  std::size_t position_of(std::string_view text_key) const;

 private:
  template <typename Matches>
  std::size_t lookup(std::size_t hash, Matches&& matches) const;
  void index_appended() const;

  std::vector<value_type> entries_;
  // Null until a lookup in a run past kLinearSearchLimit; covers every entry after that.
  mutable std::unique_ptr<PositionIndex> index_;
};

// Members in insertion order, each at most once. The elements are handed
// out as a plain vector (Value::items()); handing them out for change
// drops the index, which the next lookup rebuilds.
struct ValueSet {
  std::vector<Value> items;

  ValueSet() = default;
  explicit ValueSet(std::vector<Value> members) : items(std::move(members)) {}
  ValueSet(const ValueSet& other) : items(other.items) {}
  ValueSet& operator=(const ValueSet& other);
  ValueSet(ValueSet&&) noexcept = default;
  ValueSet& operator=(ValueSet&&) noexcept = default;
  ~ValueSet();

  bool contains(const Value& member) const;
  // Adds the member unless present; true when added.
  bool insert(Value member);
  void drop_index() { index_.reset(); }

 private:
  mutable std::unique_ptr<PositionIndex> index_;
};

// Entries in insertion order, each key at most once.
struct ValueDict {
  DictEntries entries;
};
struct EnumMember {
  std::string type;  // enumeration name, e.g. "Direction"
  std::string name;  // member name, e.g. "NORTH"
};
// A local date and time, as a save summary records it.
struct DateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, microsecond = 0;
  static DateTime now();
};
// A named record stored whole: its type name and its saved payload.
struct Record {
  std::string type;
  std::shared_ptr<const Value> payload;  // never null; shared, never changed after creation
};
// A run-time object named by type and key (a unit by nid, an item by uid).
struct ObjectRef {
  std::string type;
  std::shared_ptr<const Value> key;  // never null; shared, never changed after creation
};

enum class ValueKind : std::uint8_t {
  None,
  Bool,
  Int,
  Float,
  String,
  List,
  Tuple,
  Set,
  Dict,
  Enum,
  DateTime,
  Record,
  Object,
};

std::string_view kind_name(ValueKind kind);

class Value {
 public:
  Value() noexcept {}
  Value(std::nullptr_t) noexcept {}
  Value(bool b) { store(ValueKind::Bool, b); }
  Value(int i) { store(ValueKind::Int, static_cast<std::int64_t>(i)); }
  Value(long i) { store(ValueKind::Int, static_cast<std::int64_t>(i)); }
  Value(long long i) { store(ValueKind::Int, static_cast<std::int64_t>(i)); }
  Value(unsigned i) { store(ValueKind::Int, static_cast<std::int64_t>(i)); }
  // Sizes and counts; a value past the largest whole number wraps.
  Value(unsigned long i) { store(ValueKind::Int, static_cast<std::int64_t>(i)); }
  Value(unsigned long long i) { store(ValueKind::Int, static_cast<std::int64_t>(i)); }
  Value(double d) { store(ValueKind::Float, d); }
  Value(const char* s) : Value(std::string_view(s)) {}
  // A pointer would otherwise turn silently into a flag.
  template <typename T>
    requires(!std::same_as<std::remove_cv_t<T>, char>)
  Value(T*) = delete;
  Value(const std::string& s) : Value(std::string_view(s)) {}
  Value(std::string_view s);
  Value(ValueList l);
  Value(ValueTuple t);
  Value(ValueSet s);
  Value(ValueDict d);
  Value(EnumMember e);
  Value(DateTime t);
  Value(Record r);
  Value(ObjectRef o);

  Value(const Value& other) {
    if (other.boxed())
      copy_box(other);
    else
      std::memcpy(raw_, other.raw_, sizeof raw_);
  }
  // The moved-from Value is nothing afterwards.
  Value(Value&& other) noexcept {
    std::memcpy(raw_, other.raw_, sizeof raw_);
    other.clear_raw();
  }
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value() {
    if (boxed()) release_box();
  }

  static Value list(std::initializer_list<Value> items = {});
  static Value list(std::vector<Value> items);
  static Value tuple(std::initializer_list<Value> items = {});
  static Value tuple(std::vector<Value> items);
  static Value set(std::initializer_list<Value> items = {});
  static Value dict(std::initializer_list<std::pair<Value, Value>> entries = {});
  static Value enum_member(std::string type, std::string name);
  static Value make_record(std::string type, Value payload);
  static Value make_object(std::string type, Value key);

  ValueKind kind() const { return static_cast<ValueKind>(raw_[kKindByte]); }
  bool is_none() const { return kind() == ValueKind::None; }
  bool is_bool() const { return kind() == ValueKind::Bool; }
  bool is_int() const { return kind() == ValueKind::Int; }
  bool is_float() const { return kind() == ValueKind::Float; }
  bool is_number() const { return is_int() || is_float(); }
  bool is_string() const { return kind() == ValueKind::String; }
  bool is_list() const { return kind() == ValueKind::List; }
  bool is_tuple() const { return kind() == ValueKind::Tuple; }
  bool is_set() const { return kind() == ValueKind::Set; }
  bool is_dict() const { return kind() == ValueKind::Dict; }
  bool is_enum() const { return kind() == ValueKind::Enum; }
  bool is_datetime() const { return kind() == ValueKind::DateTime; }
  bool is_record() const { return kind() == ValueKind::Record; }
  bool is_object() const { return kind() == ValueKind::Object; }
  // List, tuple or set: something with an ordered run of elements.
  bool is_sequence() const { return is_list() || is_tuple() || is_set(); }

  // Typed access; the wrong kind throws std::bad_variant_access.
  bool as_bool() const { return load<bool>(ValueKind::Bool); }
  std::int64_t as_int() const { return load<std::int64_t>(ValueKind::Int); }
  double as_float() const { return load<double>(ValueKind::Float); }
  // A whole number or a fraction as a fraction.
  double as_number() const;
  ValueText as_string() const {
    require(ValueKind::String);
    if (raw_[kTextRoomByte] != kHeapText)
      return ValueText(reinterpret_cast<const char*>(raw_), kInlineText - raw_[kTextRoomByte]);
    return heap_text();
  }
  const ValueDict& as_dict() const { return *load<const ValueDict*>(ValueKind::Dict); }
  ValueDict& as_dict() { return *load<ValueDict*>(ValueKind::Dict); }
  const EnumMember& as_enum() const;
  const DateTime& as_datetime() const { return *load<const DateTime*>(ValueKind::DateTime); }
  const Record& as_record() const;
  const ObjectRef& as_object() const;
  // A record's payload for a reader that is done with the record: moved
  // out when this Value is the record's only holder (this Value is nothing
  // afterwards), copied when the record is shared. Not a record: throws
  // std::bad_variant_access.
  Value take_payload();
  // The elements of a list, tuple or set. A set's members must stay
  // distinct when changed through the second form.
  const std::vector<Value>& items() const;
  std::vector<Value>& items();

  // Truth as Python judges it: nothing, false, 0, 0.0, "" and empty
  // containers are false; everything else is true.
  bool truthy() const;

  // Length of a text, container or dict; 0 for anything else.
  std::size_t size() const;

  // Dict access. `find` gives null when the key is absent. The text forms
  // look a text key up without making a Value of it.
  const Value* find(const Value& key) const;
  Value* find(const Value& key);
  const Value* find_text(std::string_view key) const;
  template <TextKeyLike K>
  const Value* find(const K& key) const {
    return find_text(std::string_view(key));
  }
  template <TextKeyLike K>
  Value* find(const K& key) {
    return const_cast<Value*>(find_text(std::string_view(key)));
  }
  // A dict's key or a list's, tuple's or set's member.
  bool contains(const Value& key) const;
  template <TextKeyLike K>
  bool contains(const K& key) const {
    return is_dict() ? find_text(std::string_view(key)) != nullptr : contains(Value(std::string_view(key)));
  }
  // Inserts nothing when the key is absent; the value is nothing then.
  Value get(const Value& key, const Value& fallback = Value()) const;
  template <TextKeyLike K>
  Value get(const K& key, const Value& fallback = Value()) const {
    const Value* found = find_text(std::string_view(key));
    return found ? *found : fallback;
  }
  // Sets a key, keeping its place when it exists, appending it otherwise.
  void set_item(Value key, Value value);
  bool erase(const Value& key);

  // Appends to a list or tuple; adds to a set unless already a member.
  void push_back(Value item);

  // The type name shown in messages ("int", "str", "UnitObject", ...).
  std::string type_name() const;
  // A Python-like text form: None, True, 3, 2.5, 'text', [1, 2], (1,), {1: 'a'}.
  std::string repr() const;
  // The text itself for text; repr() for everything else.
  std::string str() const;

  std::size_t hash() const;
  // The hash of a text Value with these characters.
  static std::size_t text_hash(std::string_view text);

  friend bool operator==(const Value& a, const Value& b);
  // An order across kinds (kind first), for sorting and ordered keys. It is
  // total but for NaN fractions, which are unordered against fractions.
  friend std::partial_ordering operator<=>(const Value& a, const Value& b);

 private:
  // The 16 bytes: the payload from byte 0 (a flag, whole number, fraction
  // or box pointer, or the characters of a short text), then the room a
  // short text leaves, then the kind. A text of kInlineText characters
  // leaves room 0, which is then also its terminating NUL.
  static constexpr std::size_t kInlineText = 14;
  static constexpr std::size_t kTextRoomByte = 14;
  static constexpr std::size_t kKindByte = 15;
  // The room byte of a text kept in a box.
  static constexpr unsigned char kHeapText = 0xFF;

  [[noreturn]] static void wrong_kind();
  void require(ValueKind wanted) const {
    if (kind() != wanted) wrong_kind();
  }
  template <typename T>
  T load(ValueKind wanted) const {
    require(wanted);
    T out;
    std::memcpy(&out, raw_, sizeof out);
    return out;
  }
  template <typename T>
  void store(ValueKind kind, T payload) {
    std::memcpy(raw_, &payload, sizeof payload);
    raw_[kKindByte] = static_cast<unsigned char>(kind);
  }
  // Whether the payload is a box this Value owns or shares.
  bool boxed() const {
    const ValueKind k = kind();
    return k > ValueKind::String || (k == ValueKind::String && raw_[kTextRoomByte] == kHeapText);
  }
  void clear_raw() { std::memset(raw_, 0, sizeof raw_); }
  void copy_box(const Value& other);
  void release_box() noexcept;
  ValueText heap_text() const;

  alignas(8) unsigned char raw_[16] = {};
};

static_assert(sizeof(Value) == 16);

// The dict entries' members need the whole Value.
inline std::size_t DictEntries::size() const { return entries_.size(); }
inline bool DictEntries::empty() const { return entries_.empty(); }
inline void DictEntries::reserve(std::size_t count) { entries_.reserve(count); }
inline const DictEntries::value_type& DictEntries::operator[](std::size_t i) const { return entries_[i]; }
inline DictEntries::value_type& DictEntries::operator[](std::size_t i) { return entries_[i]; }
inline DictEntries::const_iterator DictEntries::begin() const { return entries_.begin(); }
inline DictEntries::const_iterator DictEntries::end() const { return entries_.end(); }
inline DictEntries::iterator DictEntries::begin() { return entries_.begin(); }
inline DictEntries::iterator DictEntries::end() { return entries_.end(); }
inline void DictEntries::push_back(value_type entry) { emplace_back(std::move(entry)); }

template <typename... Args>
DictEntries::value_type& DictEntries::emplace_back(Args&&... args) {
  value_type& entry = entries_.emplace_back(std::forward<Args>(args)...);
  if (index_) index_appended();
  return entry;
}

bool operator==(const EnumMember& a, const EnumMember& b);
bool operator==(const DateTime& a, const DateTime& b);

}  // namespace qv

template <>
struct std::hash<qv::Value> {
  std::size_t operator()(const qv::Value& v) const noexcept { return v.hash(); }
};
