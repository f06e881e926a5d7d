/*
 * Compares, copies, lists and removes asset files on disk. copy_or_rename renames when both paths
 * are one file and otherwise hands over to make_copy, which skips the copy when same_content finds
 * equal bytes. A missing source gives false, while a refused copy or removal throws.
 */
#include "data/serialization/resource_files.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace qv {

bool same_content(const fs::path& a, const fs::path& b) {
  std::error_code error;
  // A missing target ends here with false, which makes make_copy go on to write it.
  if (!fs::is_regular_file(a, error) || !fs::is_regular_file(b, error)) return false;
  if (fs::file_size(a, error) != fs::file_size(b, error) || error) return false;
  std::ifstream in_a(a, std::ios::binary), in_b(b, std::ios::binary);
  if (!in_a || !in_b) return false;
  return std::equal(std::istreambuf_iterator<char>(in_a), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(in_b), std::istreambuf_iterator<char>());
}

bool detail::same_file(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error) && !error;
}

bool make_copy(const fs::path& old_path, const fs::path& new_path) {
  if (!fs::exists(old_path)) {
    QV_WARNING("{} does not exist", old_path.string());
    return false;
  }
  if (same_content(old_path, new_path)) return true;
  if (new_path.has_parent_path()) fs::create_directories(new_path.parent_path());
  fs::copy_file(old_path, new_path, fs::copy_options::overwrite_existing);
  fs::permissions(new_path, fs::status(old_path).permissions(), fs::perm_options::replace);
  return true;
}

bool copy_or_rename(const fs::path& old_path, const fs::path& new_path) {
  // On a file system that ignores case, "Bob.png" and "bob.png" are one file; renaming changes the
  // spelling, where a copy would have itself as target.
  if (fs::exists(old_path) && fs::exists(new_path) && detail::same_file(old_path, new_path)) {
    fs::rename(old_path, new_path);
    return true;
  }
  return make_copy(old_path, new_path);
}

std::vector<fs::path> unused_files_in(const fs::path& loc, const std::set<std::string>& valid_names) {
  std::vector<fs::path> out;
  std::error_code error;
  if (!fs::is_directory(loc, error)) return out;
  for (const fs::directory_entry& entry : fs::directory_iterator(loc)) {
    const fs::path name = entry.path().filename();
    // ".orderkeys" counts as a name without an ending, as folders do.
    if (!name.has_extension() || name.stem().empty()) continue;
    if (valid_names.contains(name.string())) continue;
    out.push_back(fs::absolute(entry.path()).lexically_normal());
  }
  // Directory iteration has no set order, so sorting makes the list repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

void remove_files(const std::vector<fs::path>& bad_files) {
  for (const fs::path& file : bad_files) {
    QV_WARNING("Removing {}...", file.string());
    // A throw here leaves the later files in place; a file already gone is not an error.
    fs::remove(file);
  }
}

}  // namespace qv
