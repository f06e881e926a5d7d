#include "data/serialization/project_prefetch.h"

#include <system_error>
#include <utility>

#include "data/resources/resources.h"
#include "data/serialization/metadata.h"
#include "utilities/file_prefetch.h"
#include "utilities/json_reader.h"
#include "utilities/logging.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

// The files of a folder and of the folders below it, down to this depth
// (0: the folder's own files).
constexpr int DEEPEST_FOLDER = 2;

// The prefetch whose worker runs on this thread.
thread_local ProjectPrefetch* running_worker = nullptr;

}  // namespace

ProjectPrefetch::ProjectPrefetch(fs::path project_dir, std::uintmax_t byte_budget, bool catalogs)
    : project_dir_(std::move(project_dir)),
      bytes_left_(byte_budget),
      catalogs_(catalogs),
      worker_([this] {
        running_worker = this;
        parse_all();
        if (catalogs_) stage_catalogs();
      }) {}

ProjectPrefetch::~ProjectPrefetch() {
  if (worker_.joinable()) worker_.join();
}

ProjectPrefetch* ProjectPrefetch::on_this_thread() { return running_worker; }

void ProjectPrefetch::wait_for_worker() {
  // Joining orders everything the worker wrote before what follows here.
  if (running_worker != this && worker_.joinable()) worker_.join();
}

std::optional<Value> ProjectPrefetch::take(const fs::path& file) {
  wait_for_worker();
  const auto found = parsed_.find(prefetch_key(file));
  if (found == parsed_.end()) return std::nullopt;
  std::optional<Value> value(std::move(found->second));
  parsed_.erase(found);
  return value;
}

std::optional<StagedCatalogs> ProjectPrefetch::take_catalogs(const fs::path& folder, int version) {
  wait_for_worker();
  if (!staged_ || staged_->version != version || prefetch_key(staged_->folder) != prefetch_key(folder))
    return std::nullopt;
  std::optional<StagedCatalogs> staged(std::move(*staged_));
  staged_.reset();
  return staged;
}

void ProjectPrefetch::stage_catalogs() noexcept {
  try {
    // The load reads the metadata again itself and reports on it.
    std::optional<Metadata> metadata;
    hold_log_lines([&] { metadata = read_project_metadata(project_dir_); });
    if (metadata->has_fatal_errors) return;
    if (std::optional<StagedCatalogs> staged = qv::stage_catalogs(project_dir_, metadata->serialization_version))
      staged_ = std::make_unique<StagedCatalogs>(std::move(*staged));
  } catch (...) {
    // The load restores the catalogs itself.
  }
}

void ProjectPrefetch::parse_all() noexcept {
  parse_folder(project_dir_ / "resources");
  parse_folder(project_dir_ / "game_data");
}

void ProjectPrefetch::parse_folder(const fs::path& folder) noexcept {
  try {
    std::error_code ec;
    const auto options = fs::directory_options::follow_directory_symlink | fs::directory_options::skip_permission_denied;
    fs::recursive_directory_iterator entry(folder, options, ec);
    for (; !ec && entry != fs::recursive_directory_iterator(); entry.increment(ec)) {
      if (entry.depth() >= DEEPEST_FOLDER) entry.disable_recursion_pending();
      // Only regular files: opening a pipe would block the worker.
      if (entry->path().extension() != ".json" || !entry->is_regular_file(ec) || ec) {
        ec.clear();
        continue;
      }
      const std::uintmax_t size = entry->file_size(ec);
      if (ec || size > bytes_left_) {
        ec.clear();
        continue;
      }
      bytes_left_ -= size;
      try {
        parsed_.insert_or_assign(prefetch_key(entry->path()), load_json_value(entry->path()));
      } catch (...) {
        // Left to the loading, which reads the file again and reports it.
      }
    }
  } catch (...) {
    // Memory ran out or the listing failed: the loading reads what is left.
  }
}

}  // namespace qv
