#pragma once
// Writing a catalog as a chunk folder (one file per record, each a
// one-element JSON array named by the record's cleaned nid, plus
// ".orderkeys" listing those names in catalog order) or as one JSON file,
// without ever losing the content already on disk: the new content is
// written completely beside the old before it takes the old one's place.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "utilities/value.h"

namespace qv {

// Hands out chunk file names (without ".json") for the records of one
// folder. Two nids that clean to the same name (or to names that differ
// only in letter case, which some file systems do not tell apart) would
// share a file; the later one gets the first free name "<name>_<n>"
// instead, with a warning. Reading does not depend on the file names:
// each file holds its record with its own nid.
class ChunkNames {
 public:
  std::string take(std::string_view nid);
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
  std::unordered_set<std::string> taken_;  // lower-cased
};

// Writes `value` as project JSON (save_json's format) to `path`.
void save_value_json(const std::filesystem::path& path, const Value& value);

// Fills a new folder through `fill` (given the folder to write into) and
// then puts it in the place of `folder`, whose old content is removed only
// once the new one is complete. When `fill` or the swap fails, the old
// folder is still in place and the failure is thrown.
void write_fresh_folder(const std::filesystem::path& folder,
                        const std::function<void(const std::filesystem::path& staging)>& fill);

// Replaces `folder` (when present) by a chunk folder of the records. The
// nid of a record is nid_of(record). Throws std::filesystem::filesystem_error
// (or another std::exception) when the file system refuses; the old folder
// is then still in place.
void write_chunk_folder(const std::filesystem::path& folder, const std::vector<Value>& records,
                        const std::function<std::string(const Value&)>& nid_of);

// Writes `value` to `file`, then removes `shadowing_folder` when present
// (a folder of the same key would be read in the file's place). The old
// folder goes only once the file is written.
void write_file_replacing_folder(const std::filesystem::path& file, const Value& value,
                                 const std::filesystem::path& shadowing_folder);

// The "nid" member of a record's map; empty for any other value.
std::string nid_member(const Value& record);

}  // namespace qv
