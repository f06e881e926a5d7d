/*
 * Writes catalogs by building the new content in a hidden sibling folder and renaming it into
 * place. write_chunk_folder supplies the filling step, write_fresh_folder owns the staging folder
 * and its cleanup, and replace_folder does the swap. Single JSON files take a shorter path: they
 * are written directly, and the folder that would shadow them is removed afterwards.
 */
#include "data/serialization/chunk_folder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "data/serialization/file_names.h"
#include "utilities/file_utils.h"
#include "utilities/json_value.h"
#include "utilities/logging.h"

namespace fs = std::filesystem;

namespace qv {

namespace {
std::string lower(std::string_view text) {
  std::string out(text);
  // std::tolower needs an unsigned char value; a negative char from a non-ASCII byte would be
  // undefined behaviour.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// A sibling of `folder` named after it, hidden from the loader (which looks
// for the key's own name only).
fs::path sibling(const fs::path& folder, std::string_view ending) {
  // For a folder "items" and the ending ".old" this gives ".items.old" in the same parent, so the
  // renames stay within one directory.
  return folder.parent_path() / ("." + folder.filename().string() + std::string(ending));
}

// Puts the fully written `staging` folder in the place of `folder`. The old
// folder is moved aside first and put back when the swap fails.
void replace_folder(const fs::path& staging, const fs::path& folder) {
  if (!fs::exists(folder)) {
    fs::rename(staging, folder);
    return;
  }
  const fs::path backup = sibling(folder, ".old");
  // A backup left by an interrupted run would block the rename below.
  fs::remove_all(backup);
  fs::rename(folder, backup);
  try {
    fs::rename(staging, folder);
  } catch (...) {
    // The error_code overload keeps a failed put-back from throwing, so the caller still gets the
    // swap's own exception.
    std::error_code ignored;
    fs::rename(backup, folder, ignored);
    throw;
  }
  std::error_code ignored;
  fs::remove_all(backup, ignored);
}
}  // namespace

std::string ChunkNames::take(std::string_view nid) {
  const std::string base = nid_to_file_name(nid);
  std::string name = base;
  // With "Potion" taken, a base of "potion" matches it in lower case and becomes "potion_1"; an
  // empty base goes straight to "unnamed_1".
  for (int n = 1; name.empty() || taken_.contains(lower(name)); ++n)
    name = (base.empty() ? std::string("unnamed") : base) + "_" + std::to_string(n);
  if (name != base)
    QV_WARNING("The chunk file name \"{}\" of {} is taken by another record; writing it as \"{}\"", base, nid,
               name);
  taken_.insert(lower(name));
  names_.push_back(name);
  return name;
}

void save_value_json(const fs::path& path, const Value& value) { save_json(path, value_to_json(value)); }

std::string nid_member(const Value& record) {
  if (!record.is_dict()) return {};
  const Value* nid = record.find(Value("nid"));
  return nid && nid->is_string() ? nid->as_string() : std::string();
}

void write_fresh_folder(const fs::path& folder, const std::function<void(const fs::path& staging)>& fill) {
  const fs::path staging = sibling(folder, ".writing");
  // Files left by an interrupted write would otherwise end up in the new folder.
  fs::remove_all(staging);
  fs::create_directories(staging);
  try {
    fill(staging);
    replace_folder(staging, folder);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    throw;
  }
}

void write_chunk_folder(const fs::path& folder, const std::vector<Value>& records,
                        const std::function<std::string(const Value&)>& nid_of) {
  write_fresh_folder(folder, [&](const fs::path& staging) {
    ChunkNames names;
    for (const Value& record : records) {
      const std::string name = names.take(nid_of(record));
      save_value_json(staging / (name + ".json"), Value::list({record}));
    }
    std::vector<Value> order;
    // Lists the names actually given out, suffixes included, because the reader matches them
    // against the file stems.
    for (const std::string& name : names.names()) order.emplace_back(name);
    save_value_json(staging / ".orderkeys", Value::list(std::move(order)));
  });
}

void write_file_replacing_folder(const fs::path& file, const Value& value, const fs::path& shadowing_folder) {
  save_value_json(file, value);
  if (fs::exists(shadowing_folder)) fs::remove_all(shadowing_folder);
}

}  // namespace qv
