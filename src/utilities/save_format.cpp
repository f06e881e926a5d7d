/*
 * Writes a value tree as save bytes and reads it back, using SaveTypes as the list of record and
 * enumeration names that may appear. Before writing, Checker walks the tree and reports the first
 * part that cannot be stored, and the printer runs only when it finds none. The file functions add
 * disk access around the same steps and put the file's name in front of format errors.
 */
#include "utilities/save_format.h"

#include <fmt/format.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "utilities/errors.h"
#include "utilities/file_utils.h"
#include "utilities/save_text_forms.h"
#include "utilities/save_text_reader.h"
#include "utilities/save_text_writer.h"

namespace qv {

namespace {

std::string display_path(const std::string& path) { return path.empty() ? "the top level" : path; }

// ---- checking ---------------------------------------------------------------

class Checker {
 public:
  // Only a reference is kept, so the types must outlive the checker.
  explicit Checker(const SaveTypes& types) : types_(types) {}

  // Meant for one run per Checker: a failure leaves path_ and result_ filled. On success fail was
  // never called, and result_ is returned as it was constructed.
  SerializeCheck run(const Value& value) {
    visit(value, 0);
    return result_;
  }

 private:
  using Step = save_text::PathStep;

  // Answers false in every case, so visit can report and stop in a single return.
  bool fail(const Value& value, std::string reason) {
    result_ = {false, save_text::format_path(path_), value.type_name(), std::move(reason)};
    return false;
  }

  bool visit_at(const Value& value, int depth, Step step) {
    path_.push_back(step);
    const bool ok = visit(value, depth);
    // After a failure the step stays on the path, which does no harm because the whole walk ends
    // there and fail has already formatted the path.
    if (ok) path_.pop_back();
    return ok;
  }

  bool visit(const Value& value, int depth) {
    // The root is at depth 0, so a value at exactly kSaveMaxDepth still passes. This also bounds
    // the recursion.
    if (depth > kSaveMaxDepth) return fail(value, fmt::format("nested deeper than {} levels", kSaveMaxDepth));
    switch (value.kind()) {
      case ValueKind::None:
      case ValueKind::Bool:
      case ValueKind::Int:
      case ValueKind::Float:
        return true;
      case ValueKind::String:
        return save_text::is_utf8(value.as_string()) || fail(value, "text is not valid UTF-8");
      case ValueKind::List:
      case ValueKind::Tuple:
      case ValueKind::Set: {
        const auto& items = value.items();
        for (std::size_t i = 0; i < items.size(); ++i)
          if (!visit_at(items[i], depth + 1, {Step::Kind::Position, i})) return false;
        return true;
      }
      case ValueKind::Dict: {
        const auto& entries = value.as_dict().entries;
        for (std::size_t i = 0; i < entries.size(); ++i) {
          // A bad key is located by its position, a bad value by its key, which has passed its own
          // check by then. The step for the value points at the key inside the dict rather than
          // copying it.
          if (!visit_at(entries[i].first, depth + 1, {Step::Kind::KeyPosition, i})) return false;
          if (!visit_at(entries[i].second, depth + 1, {Step::Kind::Key, 0, &entries[i].first})) return false;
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
        return save_text::valid_datetime(value.as_datetime()) || fail(value, "the date-time is not a valid one");
      case ValueKind::Record: {
        const Record& record = value.as_record();
        // Only the registration is tested here; the payload check stored with the type is not
        // called.
        if (!types_.is_record_type(record.type))
          return fail(value, fmt::format("record type {} is not registered for saving", record.type));
        return visit_at(*record.payload, depth + 1, {Step::Kind::Payload});
      }
      case ValueKind::Object:
        return fail(value, "object references cannot be written");
    }
    return fail(value, "unknown kind of value");
  }

  const SaveTypes& types_;
  std::vector<Step> path_;
  SerializeCheck result_;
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
  return print_save_document(value);
}

Value read_save_bytes(std::string_view bytes, const SaveTypes& types) { return parse_save_document(bytes, types); }

void write_save_file(const std::filesystem::path& path, const Value& value, const SaveTypes& types) {
  // The bytes are built before the file function is entered, so a refused value throws without
  // touching the file.
  write_file_atomically(path, write_save_bytes(value, types));
}

Value read_save_file(const std::filesystem::path& path, const SaveTypes& types) {
  // Binary mode prevents newline translation, which could make the count read differ from the size
  // on disk.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileNotFoundError("No such save file: " + path.string());
  // Read in one piece at its size: a save of millions of values is held
  // once, not copied through a stream.
  std::string contents;
  std::error_code size_error;
  // With the error code this call does not throw, and size means nothing when an error is set.
  const std::uintmax_t size = std::filesystem::file_size(path, size_error);
  if (!size_error) {
    contents.resize(static_cast<std::size_t>(size));
    in.read(contents.data(), static_cast<std::streamsize>(size));
    // Cuts off the unread tail when the file turned out shorter than its size said.
    contents.resize(static_cast<std::size_t>(in.gcount()));
  }
  // A file that changed size meanwhile (or has none) is read to its end.
  if (size_error || in.gcount() == static_cast<std::streamsize>(size)) {
    // A full read does not prove the end was reached: a file measured at 100 bytes that has grown
    // to 120 still has 20 to give. When nothing is left, rest stays empty and contents is
    // unchanged.
    std::ostringstream rest;
    rest << in.rdbuf();
    contents += rest.str();
  }
  try {
    return parse_save_document_releasing(std::move(contents), types);
  } catch (const SaveFormatError& e) {
    throw SaveFormatError(path.filename().string() + ": " + e.what());
  }
}

void SaveTypes::register_record(std::string type, RecordPayloadCheck check) {
  // Registering a type again replaces its check.
  records_.insert_or_assign(std::move(type), std::move(check));
}

void SaveTypes::register_enum(std::string type, std::vector<std::string> members) {
  // Registering an enumeration again adds to its members: A first and B later leaves both known.
  auto& known = enums_[std::move(type)];
  for (std::string& member : members) known.insert(std::move(member));
}

const RecordPayloadCheck* SaveTypes::record_check(std::string_view type) const {
  // The pointer leads into the map, so registering the same type again changes the check behind
  // it.
  const auto it = records_.find(type);
  return it == records_.end() ? nullptr : &it->second;
}

bool SaveTypes::is_record_type(std::string_view type) const { return record_check(type) != nullptr; }

bool SaveTypes::is_enum_member(std::string_view type, std::string_view name) const {
  const auto it = enums_.find(type);
  return it != enums_.end() && it->second.contains(name);
}

}  // namespace qv
