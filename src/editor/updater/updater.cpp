/*
 * Updates the installation in the working directory, in an order that lets a failed copy be
 * undone. check_for_update compares the installed version with the one named in the redirected
 * address. update copies the installation to a sibling folder, downloads the archive, has its
 * signature and digest checked, unpacks it and copies the listed entries over the old ones; when a
 * copy fails, restore_from_backup puts them back. Copies, renames and deletions go through files_,
 * and progress goes to out_.
 */
#include "editor/updater/updater.h"

#include <fstream>
#include <ostream>
#include <vector>

#include "editor/updater/archive_extractor.h"
#include "editor/updater/http_fetch.h"
#include "editor/updater/release_verifier.h"
#include "editor/updater/updater_text.h"

namespace fs = std::filesystem;

namespace qv {

namespace {

// A file that cannot be opened gives an empty string, just like an empty first line, and
// check_for_update takes that as no installed version.
std::string trimmed_first_line(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return trimmed(line);
}

// "app/" names the folder "app".
fs::path entry_path(const fs::path& folder, std::string_view entry) {
  // With the slash kept, the path would end in an empty file name.
  if (entry.ends_with('/')) entry.remove_suffix(1);
  return folder / entry;
}

// Reads the link Linux keeps to the running program. On an error the path is empty, which does no
// harm to the update because the path is only printed.
fs::path executable_path() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : exe;
}

}  // namespace

Updater::Updater(UpdaterConfig config, UpdaterFileSystem& files, std::ostream& out)
    : config_(std::move(config)), files_(files), out_(out) {}

bool Updater::check_for_update() {
  const std::string final_url = get_redirected_url(config_.latest_release_url, config_.transfer);
  const auto marker = final_url.find("releases/");
  if (marker == std::string::npos)
    throw UpdateError("The latest-release address led to " + final_url + ", which names no release");
  // Everything after the first "releases/" is the version, so an address ending in "releases/1.4"
  // gives "1.4".
  const std::string new_version = final_url.substr(marker + std::string_view("releases/").size());
  out_ << "Latest version: " << new_version << " at " << final_url << "\n";

  if (!fs::exists(VERSION_FILE)) {
    out_ << "Cannot find version.txt, so needs update: " << VERSION_FILE << "!\n";
    return true;
  }
  const std::string current = trimmed_first_line(VERSION_FILE);
  out_ << "Latest version: " << new_version << " Current version: " << current << "\n";
  // An empty version file names no installed version: it needs the update.
  if (current.empty() || check_version(new_version, current)) {
    out_ << "Needs update! " << new_version << " " << current << "\n";
    return true;
  }
  out_ << "Does not need update! " << new_version << " " << current << "\n";
  return false;
}

// A sibling and not a subfolder, so that copying the installation does not copy the backup into
// itself: "/opt/qv" gives "/opt/qv.tmp".
fs::path Updater::backup_folder(const fs::path& install) const { return fs::path(install.string() + ".tmp"); }

// Frees the backup's name, since copy_tree needs a path that does not exist yet, and keeps the
// older backup because it may hold the only good copy of some entries. With ".tmp.1" and ".tmp.2"
// taken, it becomes ".tmp.3".
void Updater::move_earlier_backup_aside(const fs::path& backup) {
  // symlink_status looks at the link itself, so a dangling link also counts as occupying the name.
  if (!fs::exists(fs::symlink_status(backup))) return;
  for (int n = 1;; ++n) {
    const fs::path aside(backup.string() + "." + std::to_string(n));
    if (fs::exists(fs::symlink_status(aside))) continue;
    files_.rename(backup, aside);
    out_ << "Moved the backup of an earlier update " << backup.string() << " aside to " << aside.string() << "\n";
    return;
  }
}

// False means the archive failed the check; a network error while fetching the manifest or
// signature throws instead, and so leaves update before anything is unpacked.
bool Updater::release_is_trusted(const fs::path& archive) {
  const std::string manifest = fetch_url(config_.release_manifest_url, config_.transfer);
  const std::string signature = fetch_url(config_.release_signature_url, config_.transfer);
  const auto refusal = verify_release_archive(archive, manifest, signature, config_.release_public_key);
  if (!refusal) return true;
  out_ << "Refusing the release archive " << archive.string() << ": " << *refusal << "!\n";
  return false;
}

bool Updater::update() {
  const fs::path exe = executable_path();
  const fs::path install = fs::absolute(fs::current_path());
  out_ << "Executable: " << exe.string() << "\n";
  out_ << "Local: " << exe.parent_path().string() << " " << fs::absolute(exe.parent_path()).string() << "\n";
  out_ << "Current working directory: " << install.string() << "\n";

  out_ << "Making backup of current working directory...\n";
  const fs::path backup = backup_folder(install);
  move_earlier_backup_aside(backup);
  // Taken before the download, so this run's archive and unpacked folder are not part of it.
  files_.copy_tree(install, backup);

  out_ << "Starting Process! " << config_.latest_download_url << "\n";
  const fs::path archive = install / DOWNLOAD_NAME;
  // The stem of "remote_tmp.zip" is "remote_tmp", so the members land in a folder of that name
  // inside the installation.
  const fs::path unpacked = install / fs::path(DOWNLOAD_NAME).stem();
  download_url(config_.latest_download_url, archive, config_.transfer);
  out_ << archive.string() << "\n" << unpacked.string() << "\n";

  // Nothing is unpacked before the archive is known to be the release's
  // own; the installation is untouched, so the backup is not needed.
  if (!release_is_trusted(archive)) {
    files_.remove_all(archive);
    files_.remove_all(backup);
    return false;
  }

  out_ << "Extracting...\n";
  try {
    // A folder left by an earlier update whose unpacking failed holds that
    // release's members: unpacked over, they would be installed with this one.
    files_.remove_all(unpacked);
    extract_archive(archive, unpacked);
  } catch (const std::exception& error) {
    out_ << "Failed to fully unzip remote " << archive.string() << " to " << unpacked.string() << "! "
         << error.what() << "\n";
    return false;
  }
  out_ << "Done extracting to " << unpacked.string() << "\n";

  out_ << "Deleting zip\n";
  // A failure here ends the update before any program entry has been touched.
  try {
    files_.remove_all(archive);
  } catch (const fs::filesystem_error& error) {
    out_ << "Failed to delete zip " << archive.string() << "! " << error.what() << "\n";
    return false;
  }

  const fs::path dist = unpacked / "qv_editor" / "qv_editor";
  // Cleared by the first copy that fails; the entries after it are then not attempted.
  bool replaced = true;
  try {
    for (std::string_view entry : UPDATED_ENTRIES) {
      const fs::path source = entry_path(dist, entry);
      const fs::path target = entry_path(install, entry);
      out_ << "Copying " << (dist / entry).string() << " to " << (install / entry).string() << "...\n";
      if (fs::is_directory(target)) {
        copy_and_overwrite(files_, source, target);
      } else {
        files_.copy_file(source, target);
      }
    }
    // Last, so an installation only claims the new version once every
    // entry holds it.
    out_ << "Copying " << (dist / VERSION_FILE).string() << " to " << (install / VERSION_FILE).string() << "...\n";
    files_.copy_file(dist / VERSION_FILE, install / VERSION_FILE);
  } catch (const fs::filesystem_error& error) {
    out_ << "Failed to completely upgrade files when copying " << dist.string() << " to " << install.string()
         << "! " << error.what() << "\n";
    out_ << "Replacing with backup...\n";
    replaced = false;
  }

  // The backup is read only when a copy failed. The return value reports the replacement alone, so
  // a failed update gives false even after a full restore.
  const bool restored = replaced || restore_from_backup(backup, install);
  files_.remove_all(unpacked);
  // After an incomplete restore the backup may hold the only good copy of an entry, so it must
  // stay.
  if (restored) {
    files_.remove_all(backup);
  } else {
    out_ << "Kept the backup of the installation at " << backup.string() << "\n";
  }
  return replaced;
}

bool Updater::restore_from_backup(const fs::path& backup, const fs::path& install) {
  std::vector<std::string_view> entries(UPDATED_ENTRIES.begin(), UPDATED_ENTRIES.end());
  // The version file comes back too, since its own copy may be the one that failed.
  entries.push_back(VERSION_FILE);
  bool all_restored = true;
  for (std::string_view entry : entries) {
    const fs::path saved = entry_path(backup, entry);
    const fs::path target = entry_path(install, entry);
    out_ << "Copying " << (backup / entry).string() << " to " << (install / entry).string() << "...\n";
    // Errors are caught for each entry, so one that cannot be restored does not keep the rest from
    // being tried.
    try {
      // Each entry comes back as what the backup holds, whatever the failed
      // copy left in its place; an entry the installation lacked goes away.
      const auto kind = fs::symlink_status(saved).type();
      if (kind == fs::file_type::directory) {
        copy_and_overwrite(files_, saved, target);
      } else if (kind == fs::file_type::not_found) {
        files_.remove_all(target);
      } else {
        // A file cannot be copied over a folder, so a folder standing in its place goes first.
        if (fs::is_directory(fs::symlink_status(target))) files_.remove_all(target);
        files_.copy_file(saved, target);
      }
    } catch (const fs::filesystem_error& error) {
      out_ << "Failed to restore " << target.string() << "! " << error.what() << "\n";
      all_restored = false;
    }
  }
  return all_restored;
}

}  // namespace qv
