#pragma once
// The editor distribution's self-updater. It works on the process's working
// directory, taken to be the installation folder, and reports on the given
// stream only. `update` backs the installation up, downloads the latest
// release archive, accepts it only when its signed manifest verifies,
// unpacks it safely into an emptied folder (never over what an earlier,
// failed unpacking left) and copies the fixed list of program entries over
// the installation, restoring them from the backup when a copy fails.

#include <array>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

#include "editor/updater/updater_config.h"
#include "editor/updater/updater_file_system.h"
#include "editor/updater/version_check.h"

namespace qv {

struct UpdateError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The program entries replaced by an update, in order; folders end in "/".
inline constexpr std::array<std::string_view, 9> UPDATED_ENTRIES = {
    "qv_editor.exe", "VCRunTIME.dll", "base_library.zip", "app/",    "default.qvproj/",
    "icons/",        "locale/",       "resources/",       "sprites/"};

inline constexpr std::string_view VERSION_FILE = "version.txt";
inline constexpr std::string_view DOWNLOAD_NAME = "remote_tmp.zip";

class Updater {
 public:
  Updater(UpdaterConfig config, UpdaterFileSystem& files, std::ostream& out);

  // True when the latest release's version differs from the installed one
  // (or none is installed). Network errors and a final address without
  // "releases/" throw.
  bool check_for_update();

  // True when every entry was replaced; false when the update failed in an
  // orderly way. Network errors throw.
  bool update();

 private:
  std::filesystem::path backup_folder(const std::filesystem::path& install) const;
  void move_earlier_backup_aside(const std::filesystem::path& backup);
  bool release_is_trusted(const std::filesystem::path& archive);
  // Puts back each entry (and "version.txt") as it is in the backup; true
  // when every one was restored.
  bool restore_from_backup(const std::filesystem::path& backup, const std::filesystem::path& install);

  UpdaterConfig config_;
  UpdaterFileSystem& files_;
  std::ostream& out_;
};

}  // namespace qv
