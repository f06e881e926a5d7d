#pragma once
// The save serializer: writes a Value tree as a versioned, tagged JSON
// document and reads it back, refusing anything damaged or unknown.
//
// Document: {"format": "quorvane-save", "version": 1, "data": <value>}.
// Values:
//   nothing, flag, whole number, text, list -> native JSON
//   fraction -> a JSON number that always carries a point or an exponent,
//               so 1.0 reads back as a fraction and 1 as a whole number;
//               NaN and the infinities as {"$t": "float", "value": "nan"}
//   tuple    -> {"$t": "tuple", "items": [...]}
//   set      -> {"$t": "set", "items": [...]}            (insertion order)
//   dict     -> {"$t": "dict", "items": [[key, value], ...]}
//   enum     -> {"$t": "enum", "type": "Direction", "name": "UP"}
//   datetime -> {"$t": "datetime", "value": "2026-12-14T13:05:09.000120"}
//   record   -> {"$t": "record", "type": "PrimitiveCounter", "data": <value>}
// Every dict takes the tagged form, even one with only text keys: one rule,
// so key order and non-text keys always survive and a JSON object in the
// data is always a tagged value. Object references cannot be written.
//
// Only record and enumeration types registered in the SaveTypes handed to
// the writer and the reader are written or read, so a file cannot make the
// reader build a type it does not know. The same tree always gives the same
// bytes.

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/text_enum.h"
#include "utilities/value.h"

namespace qv {

// A save that cannot be written, or bytes that are not a save this engine
// reads (damaged, truncated, tampered or of another version).
class SaveFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kSaveFormatName = "quorvane-save";
inline constexpr int kSaveFormatVersion = 1;
// Deeper nesting is refused on writing and reading alike.
inline constexpr int kSaveMaxDepth = 200;

// A record type may carry a check of its payload, answering an empty text
// when the payload is acceptable and a description of the fault otherwise.
using RecordPayloadCheck = std::function<std::string(const Value& payload)>;

// The whitelist of the record and enumeration types that the serializer
// writes and reads. Each module whose records or enumerations travel in
// saves registers them here (a register_*_save_types function called at
// start-up); the game object holds the program's list.
class SaveTypes {
 public:
  void register_record(std::string type, RecordPayloadCheck check = {});
  void register_enum(std::string type, std::vector<std::string> members);
  // Every member of a text enumeration, by member name.
  template <TextEnum E>
  void register_enum() {
    std::vector<std::string> members;
    for (const auto& entry : enum_entries<E>()) members.emplace_back(entry.name);
    register_enum(std::string(enum_type_name<E>()), std::move(members));
  }

  bool is_record_type(std::string_view type) const;
  bool is_enum_member(std::string_view type, std::string_view name) const;
  // The payload check of a registered record type (an empty function for a
  // type without one); null for a type that is not registered.
  const RecordPayloadCheck* record_check(std::string_view type) const;

 private:
  std::map<std::string, RecordPayloadCheck, std::less<>> records_;
  std::map<std::string, std::set<std::string, std::less<>>, std::less<>> enums_;
};

// The answer of can_serialize: when not ok, where the first value that
// cannot be written sits (as "['units'][3]['owner']"; list, tuple and set
// members by position, dict values by key, a dict key as ".keys()[i]", a
// record's payload as ".data") and why.
struct SerializeCheck {
  bool ok = true;
  std::string path;
  std::string type_name;
  std::string reason;

  explicit operator bool() const { return ok; }
  // "Cannot serialize UnitObject at ['units'][3]['owner']: object references cannot be written"
  std::string message() const;
};

// Walks the tree in document order and names the first value that cannot be
// written: an object reference, a record or enumeration type (or member)
// that is not registered, text that is not UTF-8, an impossible date-time,
// or nesting deeper than kSaveMaxDepth.
SerializeCheck can_serialize(const Value& value, const SaveTypes& types);

// Throws SaveFormatError with can_serialize's message when the tree cannot
// be written.
std::string write_save_bytes(const Value& value, const SaveTypes& types);
// Throws SaveFormatError naming what is wrong and where.
Value read_save_bytes(std::string_view bytes, const SaveTypes& types);

// Writes through a temporary sibling renamed over the target, so a failed
// write never leaves a half-written save. Throws SaveFormatError for an
// unwritable tree and std::runtime_error when the file cannot be written.
void write_save_file(const std::filesystem::path& path, const Value& value, const SaveTypes& types);
// Throws FileNotFoundError for a missing file and SaveFormatError for bad
// contents.
Value read_save_file(const std::filesystem::path& path, const SaveTypes& types);

}  // namespace qv
