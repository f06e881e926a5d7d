#pragma once
// PrimitiveCounter: the store of the game and level variables. Text keys in
// the order they were first set; values limited to plain data (see
// is_primitive_or_primitive_collection) so the store can travel in a save.
// Reading an absent key by index gives 0 without adding it, so a flag that
// was never set reads as false.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utilities/value.h"

namespace qv {

// True for nothing, flags, whole numbers, fractions, text and enumeration
// members; for a list, tuple or set when every element passes; for a dict
// when every key and value passes. A record whose payload is a dict (a
// saved PrimitiveCounter) counts as that dict. Everything else fails,
// object references above all, at any depth.
bool is_primitive_or_primitive_collection(const Value& value);

class PrimitiveCounter {
 public:
  // The record type of the saved form.
  static constexpr std::string_view kRecordType = "PrimitiveCounter";

  // The entries are those of a dict with text keys: a saved dict becomes
  // the store as it is, without a copy.
  using Entry = DictEntries::value_type;
  using const_iterator = DictEntries::const_iterator;

  PrimitiveCounter() = default;

  // The stored entries taken as they are, without the value test (loading
  // a save). A key that is not text is logged and skipped.
  static PrimitiveCounter from_stored(const ValueDict& stored);

  // The value of `key`, or the whole number 0 when absent (not added).
  Value operator[](std::string_view key) const;
  // The value of `key`, or `fallback` when absent.
  Value get(std::string_view key, const Value& fallback = Value()) const;
  bool contains(std::string_view key) const;

  // Sets `key`, keeping its place when present. A value that fails
  // is_primitive_or_primitive_collection throws ValueError
  // ("Cannot put object of type %s in game or level vars: %s") and leaves
  // the store unchanged.
  void set(std::string_view key, Value value);

  // Removes `key` and gives its value; std::out_of_range when absent.
  Value pop(std::string_view key);
  // Removes `key` and gives its value, or `fallback` when absent.
  Value pop(std::string_view key, const Value& fallback);
  void clear();

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::vector<std::string> keys() const;

  // The saved form: the record "PrimitiveCounter" holding a dict of the
  // entries in order.
  Value to_value() const;
  // From the saved form, or from a plain dict; other values throw
  // ValueError.
  static PrimitiveCounter from_value(const Value& value);
  // The same, taking the saved form over: its dict becomes the store
  // without a copy (a counter record shared with another Value is copied).
  // `value` is nothing afterwards, unless it throws.
  static PrimitiveCounter from_value(Value&& value);

  // Same keys with equal values, in any order.
  friend bool operator==(const PrimitiveCounter& a, const PrimitiveCounter& b);

 private:
  // The position of `key` in entries_, or PositionIndex::npos.
  std::size_t position_of(std::string_view key) const;
  const Value* find(std::string_view key) const;
  void put(std::string_view key, Value value);

  // Text keys only; each key once.
  DictEntries entries_;
};

}  // namespace qv
