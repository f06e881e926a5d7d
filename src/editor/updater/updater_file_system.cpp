/*
 * Carries out the updater's file changes with the throwing forms of std::filesystem, so a failure
 * reaches the caller as an exception.
 */
#include "editor/updater/updater_file_system.h"

namespace fs = std::filesystem;

namespace qv {

void LocalFileSystem::copy_file(const fs::path& from, const fs::path& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void LocalFileSystem::copy_tree(const fs::path& from, const fs::path& to) {
  // fs::copy would also accept a single file, so anything but a folder is refused first.
  if (!fs::is_directory(from))
    throw fs::filesystem_error("not a folder", from, to, std::make_error_code(std::errc::not_a_directory));
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

void LocalFileSystem::remove_all(const fs::path& path) { fs::remove_all(path); }

void LocalFileSystem::rename(const fs::path& from, const fs::path& to) { fs::rename(from, to); }

void copy_and_overwrite(UpdaterFileSystem& files, const fs::path& src, const fs::path& dst) {
  // Copying onto an existing folder would merge the two and keep old files that the new tree
  // lacks.
  if (fs::exists(fs::symlink_status(dst))) files.remove_all(dst);
  files.copy_tree(src, dst);
}

}  // namespace qv
