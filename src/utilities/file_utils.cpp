/*
 * Reads, writes and copies files, parses and prints JSON, names the platform and starts outside
 * programs. JSON comes in through read_whole_file, which checks kind and size before opening, and
 * then parse_json, which turns a parser fault into an error that names the path and the place.
 * Saved text goes out through write_file_atomically, which fills a sibling file and renames it
 * over the target. FileManager joins its root to a path and hands loading and saving to these same
 * functions. Opening a file for the user ends in spawn_detached, which leaves the waiting to a
 * background thread.
 */
#include "utilities/file_utils.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/types.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

#include "utilities/app_dirs.h"
#include "utilities/errors.h"
#include "utilities/json_error_text.h"
#include "utilities/logging.h"

// POSIX leaves this declaration to the program; spawn_detached hands it on so that the child gets
// the same environment.
extern char** environ;

namespace qv {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void throw_io_error(const std::string& what, const fs::path& path) {
  // Taken first, before building the error can change errno. A stream may fail without setting
  // errno, and EIO then keeps the error code from reading as success.
  const int err = errno ? errno : EIO;
  throw fs::filesystem_error(what, path, std::error_code(err, std::generic_category()));
}

// The count of bytes up to and including the first bracket that opens a
// container nested deeper than MAX_JSON_DEPTH (texts in quotes skipped).
std::size_t deep_nesting_offset(std::string_view text) {
  // With a limit of 2, the text "[[[" gives 3: the third bracket is the first one too deep, and it
  // is counted in.
  std::size_t depth = 0;
  bool in_text = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_text) {
      // An escape takes the next character with it, so an escaped quote does not end the text and
      // brackets after it stay ignored.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_text = false;
    } else if (c == '"') {
      in_text = true;
    } else if (c == '[' || c == '{') {
      if (++depth > MAX_JSON_DEPTH) return i + 1;
    } else if (c == ']' || c == '}') {
      // The count is unsigned, so an unmatched closing bracket must not take it below 0.
      if (depth > 0) --depth;
    }
  }
  return text.size();
}

using DomBuilder = nlohmann::detail::json_sax_dom_parser<nlohmann::ordered_json>;

// The parser's own document builder, refusing deep nesting and keeping the
// place of a fault in the text.
class CheckedDomBuilder : public DomBuilder {
 public:
  explicit CheckedDomBuilder(nlohmann::ordered_json& root) : DomBuilder(root) {}

  // sax_parse is a template over the builder's type, so these methods hide the base's without
  // being virtual. The depth is checked before the base makes the container, so one nested too
  // deep is never built.
  bool start_object(std::size_t size) {
    enter();
    return DomBuilder::start_object(size);
  }
  bool end_object() {
    --depth_;
    return DomBuilder::end_object();
  }
  bool start_array(std::size_t size) {
    enter();
    return DomBuilder::start_array(size);
  }
  bool end_array() {
    --depth_;
    return DomBuilder::end_array();
  }
  // The base's version would throw here. This one keeps the position and reason and returns false,
  // which ends the parse and makes sax_parse return false. The error type is a parameter because
  // the parser also reports numbers out of range this way.
  template <typename Error>
  bool parse_error(std::size_t position, const std::string&, const Error& error) {
    fault_offset = position;
    fault_reason = json_error_reason(error.what());
    return false;
  }

  std::size_t fault_offset = 0;
  std::string fault_reason;
  std::size_t depth_ = 0;

 private:
  // A depth of exactly MAX_JSON_DEPTH passes; one more throws the type that parse_json catches.
  void enter() {
    if (++depth_ > MAX_JSON_DEPTH) throw std::length_error("too deep");
  }
};

nlohmann::ordered_json parse_json(const std::string& text, const fs::path& path) {
  nlohmann::ordered_json root;
  // The builder fills root by reference, so root must outlive it.
  CheckedDomBuilder builder(root);
  bool parsed = false;
  try {
    parsed = nlohmann::ordered_json::sax_parse(text, &builder);
  } catch (const std::length_error&) {
    // The parser does not say where it is; the fault lies at the first
    // bracket nested one level too deep.
    throw json_read_error(path, text, deep_nesting_offset(text),
                          fmt::format("nesting deeper than {} levels", MAX_JSON_DEPTH));
  }
  // A half-built root is never returned: a fault leaves by this throw.
  if (!parsed) throw json_read_error(path, text, builder.fault_offset, builder.fault_reason);
  return root;
}

// Staying in the target's folder keeps the later rename within one file system. For example,
// "saves/a.json" gives "saves/a.json.tmp".
fs::path temporary_sibling(const fs::path& path) {
  return path.parent_path() / (path.filename().string() + ".tmp");
}

}  // namespace

std::string read_whole_file(const fs::path& path) {
  std::error_code ec;
  // When the status cannot be had, as for a missing path, the checks below are passed over and the
  // opening reports the fault.
  const fs::file_status status = fs::status(path, ec);
  if (!ec && fs::is_directory(status))
    throw UnreadableFileError(fmt::format("Could not read {}: it is a folder, not a file", path.string()));
  // This must come before the opening, since opening a pipe that has no writer would block.
  if (!ec && fs::exists(status) && !fs::is_regular_file(status))
    throw UnreadableFileError(fmt::format("Could not read {}: it is not a regular file", path.string()));
  if (!ec && fs::exists(status)) {
    const std::uintmax_t size = fs::file_size(path, ec);
    // A file of exactly the limit is still read. A failed size query is not an error here; the
    // reading below decides.
    if (!ec && size > MAX_READ_FILE_BYTES)
      throw UnreadableFileError(fmt::format("Could not read {}: its {} bytes are more than the {} bytes allowed",
                                            path.string(), size, MAX_READ_FILE_BYTES));
  }
  // Opened at its end, so that tellg gives the size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw_io_error("Could not open file", path);
  const std::streamoff size = in.tellg();
  if (size < 0) throw_io_error("Could not read file", path);
  std::string text(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  // A file that has shrunk since tellg gives fewer bytes, which counts as a failed read. An empty
  // file asks for 0 bytes and gives an empty text.
  if (!in.read(text.data(), size)) throw_io_error("Could not read file", path);
  return text;
}

nlohmann::ordered_json load_json(const fs::path& path) {
  // Checked here so that a missing path gives FileNotFoundError and not the filesystem_error of a
  // failed opening.
  if (!fs::exists(path)) throw FileNotFoundError("Path " + path.string() + " does not exist");
  return parse_json(read_whole_file(path), path);
}

std::string dump_json(const nlohmann::ordered_json& value) { return value.dump(4, ' ', true); }

void write_file_atomically(const fs::path& path, std::string_view content) {
  const fs::path tmp = temporary_sibling(path);
  {
    // Truncating clears whatever an interrupted write left under this name.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw_io_error("Could not open file for writing", tmp);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes the last buffered bytes, so a full disk shows in fail() before the rename.
    // Left to the destructor, that failure would be lost and a short file could replace the
    // target.
    out.close();
    if (out.fail()) throw_io_error("Could not write file", tmp);
  }
  fs::rename(tmp, path);
}

void save_json(const fs::path& path, const nlohmann::ordered_json& value) {
  // The text is made before any file is touched, so a value that cannot be
  // written (text that is not UTF-8) leaves no trace.
  write_file_atomically(path, dump_json(value));
}

bool FileManager::exists(const fs::path& relative_path_to_file) const {
  return fs::exists(get_path(relative_path_to_file));
}

fs::path FileManager::get_path(const fs::path& relative_path_to_file) const {
  return root_ / relative_path_to_file;
}

std::string FileManager::load(const fs::path& relative_path_to_file) const {
  const fs::path full_path = get_path(relative_path_to_file);
  if (!fs::exists(full_path)) throw FileNotFoundError("File " + full_path.string() + " not found");
  return read_whole_file(full_path);
}

nlohmann::ordered_json FileManager::load_json(const fs::path& relative_path_to_file) const {
  // Goes through load, so a missing file is reported in load's words; the full path is passed on
  // for the parse error.
  return parse_json(load(relative_path_to_file), get_path(relative_path_to_file));
}

void FileManager::save(const fs::path& relative_path_to_file, std::string_view content, bool overwrite) const {
  const fs::path full_path = get_path(relative_path_to_file);
  // Refused before any folder is made, so a refusal changes nothing on disk.
  if (!overwrite && fs::exists(full_path))
    throw FileExistsError("File " + full_path.string() + " already exists");
  // A bare file name has no parent, and an empty path cannot be created.
  if (full_path.has_parent_path()) fs::create_directories(full_path.parent_path());
  write_file_atomically(full_path, content);
}

void FileManager::copy(const fs::path& relative_path_to_file, const fs::path& new_root, bool overwrite) const {
  const fs::path current_path = get_path(relative_path_to_file);
  const fs::path new_path = new_root / relative_path_to_file;
  if (!fs::exists(current_path)) throw FileNotFoundError("File " + current_path.string() + " not found");
  if (!overwrite && fs::exists(new_path))
    throw FileExistsError("File " + new_path.string() + " already exists");
  if (new_path.has_parent_path()) fs::create_directories(new_path.parent_path());
  // Replacing is always allowed at this point, because the check above has already refused an
  // unwanted overwrite.
  fs::copy_file(current_path, new_path, fs::copy_options::overwrite_existing);
  // Keep the source's permission bits whatever the copy left.
  fs::permissions(new_path, fs::status(current_path).permissions(), fs::perm_options::replace);
}

void FileManager::copy_to(const fs::path& relative_path_to_file, const FileManager& other_fman,
                          bool overwrite) const {
  copy(relative_path_to_file, other_fman.root(), overwrite);
}

Pltfm current_platform() {
#if defined(_WIN32)
  return Pltfm::WINDOWS;
#else
  utsname names{};
  if (uname(&names) != 0) return Pltfm::UNKNOWN;
  // This view points into names, so it must not outlive the function.
  const std::string_view system = names.sysname;
  if (system == "Darwin") return Pltfm::MAC;
  if (system == "Linux") return Pltfm::LINUX;
  if (system == "Windows") return Pltfm::WINDOWS;
  return Pltfm::UNKNOWN;
#endif
}

// These tests search the member's text, not the system's name: MAC's "mac_generic" contains "mac",
// while "unknown" matches none of the three.
bool is_windows(Pltfm platform) { return to_text(platform).find("windows") != std::string_view::npos; }
bool is_mac(Pltfm platform) { return to_text(platform).find("mac") != std::string_view::npos; }
bool is_linux(Pltfm platform) { return to_text(platform).find("linux") != std::string_view::npos; }

namespace pltfm {
bool windows() { return is_windows(current_platform()); }
bool mac() { return is_mac(current_platform()); }
bool linux() { return is_linux(current_platform()); }
}  // namespace pltfm

// Settled when compiling, without asking uname.
bool is_windows() {
#if defined(_WIN32)
  return true;
#else
  return false;
#endif
}

FileManager get_app_data_fman() {
  const fs::path dir = user_log_dir();
  // FileManager only stores its root, so the folder is made first; one that already exists is no
  // error.
  fs::create_directories(dir);
  return FileManager(dir);
}

// The root stays relative, so a later change of working folder moves every path of this manager
// with it.
FileManager get_qv_root_fman() { return FileManager("."); }

bool spawn_detached(const std::string& program, const std::vector<std::string>& args) {
  // The spawn call wants writable, null-ended strings, so the words are copied here with the
  // program as the first. All of them are in place before any pointer is taken, since growing the
  // vector could move them.
  std::vector<std::string> words;
  words.reserve(args.size() + 1);
  words.push_back(program);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  // The error number is returned, not left in errno, which is why strerror gets rc.
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    QV_WARNING("Could not start {}: {}", program, std::strerror(rc));
    return false;
  }
  // The caller (a frame of the game) must not wait for the program; a
  // background thread collects its exit so it leaves no zombie behind.
  try {
    // The pid is captured by value because this function returns while the thread still waits. A
    // wait broken by a signal is tried again.
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error& e) {
    // The program is already running, so the result is still true.
    QV_WARNING("Started {} but cannot wait for it: {}", program, e.what());
  }
  return true;
}

// True means that the opener started, not that it managed to open the file.
bool startfile(const fs::path& path) {
#if defined(__APPLE__)
  const std::string opener = "open";
#else
  const std::string opener = "xdg-open";
#endif
  return spawn_detached(opener, {path.string()});
}

}  // namespace qv
