/*
 * Turns record nids into file names and checks that names and paths stay directly inside one
 * folder, working on the text alone without touching the disk.
 */
#include "data/serialization/file_names.h"

namespace qv {

std::string nid_to_file_name(std::string_view nid) {
  static constexpr std::string_view removed = "\\/*?:\"<>|";
  std::string out;
  out.reserve(nid.size());
  for (const char c : nid) {
    // Dropping characters can merge names: "a:b" and "ab" both give "ab".
    if (removed.find(c) != std::string_view::npos) continue;
    out.push_back(c == ' ' ? '_' : c);
  }
  return out;
}

bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 keeps the NUL in the searched set.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool lies_directly_in(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const std::filesystem::path normal = path.lexically_normal();
  const std::string file = normal.filename().string();
  if (!is_plain_file_name(file)) return false;
  // Normalised through a child so that a trailing separator does not count.
  return normal.parent_path() == (folder / "x").lexically_normal().parent_path();
}

}  // namespace qv
