/*
 * Keeps values under text keys in insertion order and converts that list to and from its saved
 * form. New values enter through set, which tests them before handing them to put, while
 * from_stored and from_value take saved entries without that test and insist only on text keys.
 * Lookups share position_of, and find turns a missing position into a null pointer that its
 * callers answer with 0, a fallback or false. to_value wraps the entries in a named record that
 * from_value can open again.
 */
#include "utilities/primitive_counter.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "utilities/errors.h"
#include "utilities/logging.h"

namespace qv {

// Walks the value recursively and stops at the first part that fails. An empty collection has no
// part to fail, so it passes.
bool is_primitive_or_primitive_collection(const Value& value) {
  switch (value.kind()) {
    case ValueKind::None:
    case ValueKind::Bool:
    case ValueKind::Int:
    case ValueKind::Float:
    case ValueKind::String:
    case ValueKind::Enum:
      return true;
    case ValueKind::List:
    case ValueKind::Tuple:
    case ValueKind::Set:
      for (const Value& item : value.items())
        if (!is_primitive_or_primitive_collection(item)) return false;
      return true;
    case ValueKind::Dict:
      for (const auto& [key, item] : value.as_dict().entries)
        if (!is_primitive_or_primitive_collection(key) || !is_primitive_or_primitive_collection(item))
          return false;
      return true;
    case ValueKind::Record: {
      // The record's type name is not looked at: a record around {"a": 1} passes, while one around
      // the list [1] fails although the bare list would pass.
      const Value& payload = *value.as_record().payload;
      return payload.is_dict() && is_primitive_or_primitive_collection(payload);
    }
    case ValueKind::DateTime:
    case ValueKind::Object:
      return false;
  }
  // Reached only by a kind that none of the cases names, which is then refused.
  return false;
}

PrimitiveCounter PrimitiveCounter::from_stored(const ValueDict& stored) {
  PrimitiveCounter counter;
  counter.entries_.reserve(stored.entries.size());
  for (const auto& [key, value] : stored.entries) {
    if (!key.is_string()) {
      QV_WARNING("Skipping stored variable with a key that is not text: {}", key.repr());
      continue;
    }
    // Going through put keeps each key once: a key met twice stays at its first place with the
    // later value.
    counter.put(key.as_string(), value);
  }
  return counter;
}

std::size_t PrimitiveCounter::position_of(std::string_view key) const { return entries_.position_of(key); }

const Value* PrimitiveCounter::find(std::string_view key) const {
  const std::size_t at = position_of(key);
  // The pointer leads into entries_, so use it before the next change to the store.
  return at == PositionIndex::npos ? nullptr : &entries_[at].second;
}

Value PrimitiveCounter::operator[](std::string_view key) const {
  const Value* found = find(key);
  return found ? *found : Value(0);
}

Value PrimitiveCounter::get(std::string_view key, const Value& fallback) const {
  const Value* found = find(key);
  return found ? *found : fallback;
}

bool PrimitiveCounter::contains(std::string_view key) const { return find(key) != nullptr; }

void PrimitiveCounter::set(std::string_view key, Value value) {
  // The test comes before put because put stores whatever it is given.
  if (!is_primitive_or_primitive_collection(value))
    throw ValueError(fmt::format("Cannot put object of type {} in game or level vars: {}",
                                 value.type_name(), value.repr()));
  put(key, std::move(value));
}

void PrimitiveCounter::put(std::string_view key, Value value) {
  const std::size_t at = position_of(key);
  if (at != PositionIndex::npos)
    entries_[at].second = std::move(value);
  else
    entries_.emplace_back(Value(key), std::move(value));
}

Value PrimitiveCounter::pop(std::string_view key) {
  const std::size_t position = position_of(key);
  if (position == PositionIndex::npos) throw std::out_of_range(fmt::format("No variable {}", key));
  // The value has to be moved out before erase destroys its entry. Erasing closes the gap, so
  // popping b from a, b, c moves c from position 2 to 1.
  Value value = std::move(entries_[position].second);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
  return value;
}

Value PrimitiveCounter::pop(std::string_view key, const Value& fallback) {
  // The one-argument pop throws for an absent key, so contains must be asked first.
  return contains(key) ? pop(key) : fallback;
}

void PrimitiveCounter::clear() { entries_.clear(); }

std::vector<std::string> PrimitiveCounter::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& entry : entries_) out.push_back(entry.first.as_string());
  return out;
}

Value PrimitiveCounter::to_value() const {
  // Entry by entry rather than a copy of entries_, which would copy the
  // lookup index too.
  ValueDict dict;
  dict.entries.reserve(entries_.size());
  for (const Entry& entry : entries_) dict.entries.emplace_back(entry);
  return Value::make_record(std::string(kRecordType), Value(std::move(dict)));
}

namespace {
bool is_counter_record(const Value& value) {
  return value.is_record() && value.as_record().type == PrimitiveCounter::kRecordType &&
         value.as_record().payload->is_dict();
}

// Being noreturn lets the const from_value end on this call without a return statement.
[[noreturn]] void refuse(const Value& value) {
  throw ValueError(fmt::format("Cannot read a {} from {}", PrimitiveCounter::kRecordType, value.repr()));
}
}  // namespace

PrimitiveCounter PrimitiveCounter::from_value(const Value& value) {
  if (value.is_dict()) return from_stored(value.as_dict());
  if (is_counter_record(value)) return from_stored(value.as_record().payload->as_dict());
  refuse(value);
}

PrimitiveCounter PrimitiveCounter::from_value(Value&& value) {
  // The value is emptied only after its shape is recognised, so a refused one reaches the caller's
  // handler intact.
  Value stored;
  if (value.is_dict())
    stored = std::exchange(value, Value());
  else if (is_counter_record(value))
    stored = std::exchange(value, Value()).take_payload();
  else
    refuse(value);
  DictEntries& entries = stored.as_dict().entries;
  // An empty dict counts as all text and gives an empty store.
  const bool all_text = std::all_of(entries.begin(), entries.end(), [](const Entry& e) { return e.first.is_string(); });
  // A key that is not text is rare enough to be dropped through a copy.
  if (!all_text) return from_stored(stored.as_dict());
  PrimitiveCounter counter;
  counter.entries_ = std::move(entries);
  return counter;
}

// Keys are unique, so equal sizes plus a match in b for every entry of a is enough. Without the
// size test, {x: 1} would equal {x: 1, y: 2}.
bool operator==(const PrimitiveCounter& a, const PrimitiveCounter& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [key, value] : a.entries_) {
    const Value* other = b.find(key.as_string());
    if (!other || !(*other == value)) return false;
  }
  return true;
}

}  // namespace qv
