#pragma once
// Project texts that become file names: the chunk file name of a record and
// the test that keeps a name inside its folder.

#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

// A record's nid as the name of its chunk file (without ".json"): every
// \ / * ? : " < > | removed, then every blank replaced by "_".
std::string nid_to_file_name(std::string_view nid);

// Whether `name` can only name an entry directly inside a folder: not
// empty, not "." or "..", and holding no "/", "\" or NUL. Absolute paths
// and paths that climb out of the folder all fail this test.
bool is_plain_file_name(std::string_view name);

// Whether `path` names an entry directly inside `folder` (compared
// lexically, after normalising both).
bool lies_directly_in(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace qv
