// qv_dump: loads a project folder headless, as the engine does at start-up,
// and prints its database and resources as JSON on the standard output.
//
//   qv_dump [project folder] [all|database|resources]
//
// Without a folder, the first "*.qvproj" folder of the working directory is
// used. The project loads as at start-up: its custom component module runs
// and its metadata's serialization version is passed. The standard output
// holds the JSON alone: whatever the engine prints while loading (warnings,
// errors, console lines) goes to the standard error stream.

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "engine/component_system/native_components.h"
#include "data/resources/resources.h"
#include "data/serialization/metadata.h"
#include "scripting/custom_components.h"
#include "scripting/interpreter.h"
#include "utilities/file_utils.h"
#include "utilities/json_value.h"

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> first_project_folder() {
  std::vector<fs::path> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::current_path()))
    if (entry.is_directory() && entry.path().filename().string().ends_with(".qvproj")) found.push_back(entry.path());
  if (found.empty()) return std::nullopt;
  return *std::min_element(found.begin(), found.end());
}

qv::Value resource_dump() {
  const qv::Resources& res = qv::resources();
  std::vector<std::string> kinds(qv::Resources::save_data_types.begin(), qv::Resources::save_data_types.end());
  qv::Value out = res.save_as_data(kinds);
  qv::Value platforms = qv::Value::dict();
  for (const auto& [name, path] : res.platforms) platforms.set_item(qv::Value(name), qv::Value(path.string()));
  out.set_item(qv::Value("platforms"), std::move(platforms));
  return out;
}

// Points the standard output at the standard error stream for the
// object's life and gives a stream on the real standard output, so engine
// prints cannot mix into the JSON.
class ConsoleToErrors {
 public:
  ConsoleToErrors() {
    std::fflush(stdout);
    json_fd_ = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
  }
  ~ConsoleToErrors() {
    std::fflush(stdout);
    dup2(json_fd_, STDOUT_FILENO);
    close(json_fd_);
  }
  ConsoleToErrors(const ConsoleToErrors&) = delete;
  ConsoleToErrors& operator=(const ConsoleToErrors&) = delete;

  bool write_json(const std::string& text) const {
    std::size_t written = 0;
    while (written < text.size()) {
      const ssize_t n = write(json_fd_, text.data() + written, text.size() - written);
      if (n <= 0) return false;
      written += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int json_fd_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  ConsoleToErrors console;
  try {
    std::optional<fs::path> project = argc > 1 ? std::optional<fs::path>(argv[1]) : first_project_folder();
    const std::string part = argc > 2 ? argv[2] : "all";
    if (!project || (part != "all" && part != "database" && part != "resources")) {
      std::fprintf(stderr, "usage: %s [project folder] [all|database|resources]\n", argv[0]);
      return 2;
    }
    const qv::Metadata metadata = qv::read_project_metadata(*project);
    // Items and skills are made through the engine's component classes and
    // the project's own, which the script bridge runs.
    qv::register_native_components();
    qv::program_interpreter();
    qv::install_component_module_runner(qv::resource_seams());
    qv::resources().load(*project, metadata.serialization_version);
    qv::db().load(*project, metadata.serialization_version);

    qv::Value out = qv::Value::dict();
    out.set_item(qv::Value("metadata"), metadata.save());
    if (part != "resources") out.set_item(qv::Value("database"), qv::db().save());
    if (part != "database") out.set_item(qv::Value("resources"), resource_dump());
    if (!console.write_json(qv::dump_json(qv::value_to_json(out)) + "\n")) {
      std::fprintf(stderr, "qv_dump: could not write the standard output\n");
      return 1;
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qv_dump: %s\n", error.what());
    return 1;
  }
}
