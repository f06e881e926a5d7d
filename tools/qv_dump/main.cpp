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

#include "common/tool_console.h"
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

using qv::tools::ConsoleToErrors;
using qv::tools::first_project_folder;

qv::Value resource_dump() {
  const qv::Resources& res = qv::resources();
  std::vector<std::string> kinds(qv::Resources::save_data_types.begin(), qv::Resources::save_data_types.end());
  qv::Value out = res.save_as_data(kinds);
  qv::Value platforms = qv::Value::dict();
  for (const auto& [name, path] : res.platforms) platforms.set_item(qv::Value(name), qv::Value(path.string()));
  out.set_item(qv::Value("platforms"), std::move(platforms));
  return out;
}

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
    if (!console.write_report(qv::dump_json(qv::value_to_json(out)) + "\n")) {
      std::fprintf(stderr, "qv_dump: could not write the standard output\n");
      return 1;
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qv_dump: %s\n", error.what());
    return 1;
  }
}
