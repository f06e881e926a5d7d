#pragma once
// File-level helpers that loading and saving rest on: reading JSON with
// clear errors, writing it safely through a temporary file, a small file
// manager bound to a root folder, the platform tests and opening a file
// with the desktop's default program.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/text_enum.h"

namespace qv {

// A path that cannot be read as a file at all: a folder, a device, a pipe,
// or a file above MAX_READ_FILE_BYTES.
class UnreadableFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Files larger than this are refused unread: no file of a project or of the
// engine comes near it, and a damaged one must not exhaust memory.
inline constexpr std::uintmax_t MAX_READ_FILE_BYTES = 256ull << 20;

// The parsed JSON of a file. A missing path throws FileNotFoundError
// ("Path %s does not exist"); text that is not JSON, or nested deeper than
// MAX_JSON_DEPTH, throws JsonReadError ("Could not read %s: line L,
// column C: reason"); the errors of read_whole_file pass through.
nlohmann::ordered_json load_json(const std::filesystem::path& path);

// The whole file as bytes, read in one go. A folder, a device, a pipe (a
// link is followed) or a file above MAX_READ_FILE_BYTES throws
// UnreadableFileError naming the path; a file that cannot be opened or
// read throws std::filesystem::filesystem_error.
std::string read_whole_file(const std::filesystem::path& path);

// The JSON text save_json writes: 4 blanks of indentation per level, ": "
// after every key, keys in the value's own order, every character outside
// ASCII as a lower-case \u escape (a surrogate pair beyond the basic
// plane), "[]" and "{}" for empty containers, no line break at the end.
// Text that is not valid UTF-8 throws nlohmann::json::type_error.
std::string dump_json(const nlohmann::ordered_json& value);

// Writes dump_json(value) to the target's name plus ".tmp" in the same
// folder, then renames it over the target in one step, so a reader sees
// the old file or the new one, never a part. Write errors throw
// std::filesystem::filesystem_error and leave the target untouched.
void save_json(const std::filesystem::path& path, const nlohmann::ordered_json& value);

// Writes text through a temporary sibling renamed over the target, as
// save_json does.
void write_file_atomically(const std::filesystem::path& path, std::string_view content);

// File operations with every relative path taken from one root folder.
class FileManager {
 public:
  explicit FileManager(std::filesystem::path root_dir) : root_(std::move(root_dir)) {}

  const std::filesystem::path& root() const { return root_; }

  bool exists(const std::filesystem::path& relative_path_to_file) const;
  // root / path.
  std::filesystem::path get_path(const std::filesystem::path& relative_path_to_file) const;
  // The whole file as text; FileNotFoundError "File {full_path} not found".
  std::string load(const std::filesystem::path& relative_path_to_file) const;
  // The parsed JSON of load; a parse error throws JsonReadError.
  nlohmann::ordered_json load_json(const std::filesystem::path& relative_path_to_file) const;
  // Creates the missing parent folders and writes the text (through a
  // temporary file). An existing file without `overwrite` throws
  // FileExistsError "File {full_path} already exists" and writes nothing.
  void save(const std::filesystem::path& relative_path_to_file, std::string_view content,
            bool overwrite = false) const;
  // Copies root/path to new_root/path with its permission bits, creating
  // missing parent folders. A missing source throws FileNotFoundError
  // "File {current_path} not found"; an existing target without
  // `overwrite` throws FileExistsError "File {new_path} already exists".
  void copy(const std::filesystem::path& relative_path_to_file, const std::filesystem::path& new_root,
            bool overwrite = false) const;
  // copy to the other manager's root.
  void copy_to(const std::filesystem::path& relative_path_to_file, const FileManager& other_fman,
               bool overwrite = false) const;

 private:
  std::filesystem::path root_;
};

enum class Pltfm { UNKNOWN, WINDOWS, MAC, LINUX };

template <>
struct TextEnumTraits<Pltfm> {
  static constexpr std::string_view type_name = "Pltfm";
  static constexpr TextEnumEntry<Pltfm> entries[] = {
      QV_ENUM_ENTRY(Pltfm, UNKNOWN, "unknown"),
      QV_ENUM_ENTRY(Pltfm, WINDOWS, "windows_generic"),
      QV_ENUM_ENTRY(Pltfm, MAC, "mac_generic"),
      QV_ENUM_ENTRY(Pltfm, LINUX, "linux_generic"),
  };
};

// WINDOWS, MAC or LINUX by the operating system's name ("Windows",
// "Darwin", "Linux"), UNKNOWN otherwise.
Pltfm current_platform();
// Whether the member's text contains "windows", "mac" or "linux".
bool is_windows(Pltfm platform);
bool is_mac(Pltfm platform);
bool is_linux(Pltfm platform);

// The same three tests asked of the current platform.
namespace pltfm {
bool windows();
bool mac();
bool linux();
}  // namespace pltfm

// Whether the platform's name begins with "win".
bool is_windows();

// A manager over the per-user log folder, created with its parents when
// missing.
FileManager get_app_data_fman();
// A manager over the working folder ".".
FileManager get_qv_root_fman();

// Opens the file with the desktop's default program ("xdg-open", or "open"
// on macOS, given the path as its one argument; no shell is involved). It
// returns at once: the program is reaped on a background thread. Gives
// false, with a warning logged, when the program cannot be started.
bool startfile(const std::filesystem::path& path);

// Starts `program` (looked up on PATH) with `args` and returns without
// waiting for it; the child is reaped on a background thread. Gives false,
// with a warning logged, when it cannot be started.
bool spawn_detached(const std::string& program, const std::vector<std::string>& args);

}  // namespace qv
