#pragma once
// A project folder's JSON files parsed ahead of their loading, on a worker
// thread, while the program does other work that needs neither (starting
// the interpreter, for one). The loaders ask for a file's value and read
// the file themselves when none was made ahead.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "utilities/value.h"

namespace qv {

struct StagedCatalogs;

class ProjectPrefetch {
 public:
  // Text parsed ahead by default: what the worker parses while the
  // interpreter starts. Beyond it the loading would wait for the worker,
  // and a tree parsed ahead whole would sit beside the records made from
  // it, in memory the loading thread cannot reuse.
  static constexpr std::uintmax_t DEFAULT_BYTES = 2 << 20;

  // Starts the worker on the ".json" files of <project_dir>/resources and
  // <project_dir>/game_data, in the order they are loaded, down to two
  // folders below each (the chunk folders of a key and of a resource
  // kind), taking each file that fits in what is left of `byte_budget`. A
  // folder that is missing or cannot be read gives no files; nothing is
  // logged, since the loading reports every fault itself when it reads the
  // file.
  //
  // With `catalogs`, the worker then also restores the resources' catalogs
  // from what it parsed (stage_catalogs), for the project's load to take.
  explicit ProjectPrefetch(std::filesystem::path project_dir, std::uintmax_t byte_budget = DEFAULT_BYTES,
                           bool catalogs = false);
  // Waits for the worker.
  ~ProjectPrefetch();
  ProjectPrefetch(const ProjectPrefetch&) = delete;
  ProjectPrefetch& operator=(const ProjectPrefetch&) = delete;

  // The value of `file` as load_json_value gives it, moved out so each file
  // is handed out once; nothing for a file the worker did not read or could
  // not parse, whose reading then gives its error where the loading asks
  // for it. Waits for the worker first. One thread asks at a time.
  std::optional<Value> take(const std::filesystem::path& file);
  // The catalogs restored ahead, when they were restored from `folder` in
  // `version`; handed out once. Waits for the worker first.
  std::optional<StagedCatalogs> take_catalogs(const std::filesystem::path& folder, int version);

  // The prefetch whose worker is the calling thread, if any.
  static ProjectPrefetch* on_this_thread();

 private:
  void parse_all() noexcept;
  void parse_folder(const std::filesystem::path& folder) noexcept;

  void stage_catalogs() noexcept;
  // Joins the worker, unless called on it (its own loading takes too).
  void wait_for_worker();

  const std::filesystem::path project_dir_;
  std::uintmax_t bytes_left_;
  const bool catalogs_;
  // Written by the worker only, read only once it has been joined.
  std::unordered_map<std::string, Value> parsed_;
  std::unique_ptr<StagedCatalogs> staged_;
  // Last: the worker starts once the members it fills are made.
  std::thread worker_;
};

}  // namespace qv
