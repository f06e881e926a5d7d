#pragma once
// The file-system operations the updater changes an installation with,
// behind an interface so a fault can be injected at any step. Every
// operation throws std::filesystem::filesystem_error on failure.

#include <filesystem>

namespace qv {

class UpdaterFileSystem {
 public:
  virtual ~UpdaterFileSystem() = default;
  // Copies a file over another, replacing it.
  virtual void copy_file(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Copies a folder tree to a path that does not exist yet.
  virtual void copy_tree(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Deletes a file or a folder with everything in it; nothing there is fine.
  virtual void remove_all(const std::filesystem::path& path) = 0;
  virtual void rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
};

// The real file system.
class LocalFileSystem final : public UpdaterFileSystem {
 public:
  void copy_file(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void copy_tree(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void remove_all(const std::filesystem::path& path) override;
  void rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
};

// Deletes the folder `dst` with everything in it when it exists, then copies
// the folder tree `src` to `dst`.
void copy_and_overwrite(UpdaterFileSystem& files, const std::filesystem::path& src, const std::filesystem::path& dst);

}  // namespace qv
