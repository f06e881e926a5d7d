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
// different values, so a round trip through a save keeps them apart.

#include <compare>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace qv {

class Value;

struct ValueList {
  std::vector<Value> items;
};
struct ValueTuple {
  std::vector<Value> items;
};
// Members in insertion order, each at most once.
struct ValueSet {
  std::vector<Value> items;
};
// Entries in insertion order, each key at most once.
struct ValueDict {
  std::vector<std::pair<Value, Value>> entries;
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
  using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, ValueList,
                               ValueTuple, ValueSet, ValueDict, EnumMember, DateTime, Record, ObjectRef>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(static_cast<std::int64_t>(i)) {}
  Value(long i) : v_(static_cast<std::int64_t>(i)) {}
  Value(long long i) : v_(static_cast<std::int64_t>(i)) {}
  Value(unsigned i) : v_(static_cast<std::int64_t>(i)) {}
  Value(double d) : v_(d) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(ValueList l) : v_(std::move(l)) {}
  Value(ValueTuple t) : v_(std::move(t)) {}
  Value(ValueSet s) : v_(std::move(s)) {}
  Value(ValueDict d) : v_(std::move(d)) {}
  Value(EnumMember e) : v_(std::move(e)) {}
  Value(DateTime t) : v_(t) {}
  Value(Record r) : v_(std::move(r)) {}
  Value(ObjectRef o) : v_(std::move(o)) {}

  static Value list(std::initializer_list<Value> items = {});
  static Value list(std::vector<Value> items);
  static Value tuple(std::initializer_list<Value> items = {});
  static Value tuple(std::vector<Value> items);
  static Value set(std::initializer_list<Value> items = {});
  static Value dict(std::initializer_list<std::pair<Value, Value>> entries = {});
  static Value enum_member(std::string type, std::string name);
  static Value make_record(std::string type, Value payload);
  static Value make_object(std::string type, Value key);

  ValueKind kind() const { return static_cast<ValueKind>(v_.index()); }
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
  bool as_bool() const { return std::get<bool>(v_); }
  std::int64_t as_int() const { return std::get<std::int64_t>(v_); }
  double as_float() const { return std::get<double>(v_); }
  // A whole number or a fraction as a fraction.
  double as_number() const;
  const std::string& as_string() const { return std::get<std::string>(v_); }
  std::string& as_string() { return std::get<std::string>(v_); }
  const ValueDict& as_dict() const { return std::get<ValueDict>(v_); }
  ValueDict& as_dict() { return std::get<ValueDict>(v_); }
  const EnumMember& as_enum() const { return std::get<EnumMember>(v_); }
  const DateTime& as_datetime() const { return std::get<DateTime>(v_); }
  const Record& as_record() const { return std::get<Record>(v_); }
  const ObjectRef& as_object() const { return std::get<ObjectRef>(v_); }
  // The elements of a list, tuple or set.
  const std::vector<Value>& items() const;
  std::vector<Value>& items();

  // Truth as Python judges it: nothing, false, 0, 0.0, "" and empty
  // containers are false; everything else is true.
  bool truthy() const;

  // Length of a text, container or dict; 0 for anything else.
  std::size_t size() const;

  // Dict access. `find` gives null when the key is absent.
  const Value* find(const Value& key) const;
  Value* find(const Value& key);
  bool contains(const Value& key) const;
  // Inserts nothing when the key is absent; the value is nothing then.
  Value get(const Value& key, const Value& fallback = Value()) const;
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

  friend bool operator==(const Value& a, const Value& b);
  // A total order across kinds (kind first), for sorting and ordered keys.
  friend std::strong_ordering operator<=>(const Value& a, const Value& b);

  const Storage& storage() const { return v_; }

 private:
  Storage v_;
};

bool operator==(const EnumMember& a, const EnumMember& b);
bool operator==(const DateTime& a, const DateTime& b);

}  // namespace qv

template <>
struct std::hash<qv::Value> {
  std::size_t operator()(const qv::Value& v) const noexcept { return v.hash(); }
};
