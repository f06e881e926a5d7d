// Rewrites a project's game_data/ in the form the engine's catalogs save it
// (every constant listed, each catalog in its stored form, files written as
// the editor writes them). The data is read as the engine reads it, so a
// record the engine cannot read stops the tool before anything is written.
// Run it after editing the demo's JSON by hand; commit what it writes.
//
//   qv_normalize_project <project folder>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>

#include "data/database/database.h"
#include "data/serialization/serialization_version.h"
#include "engine/component_system/native_components.h"
#include "events/commands/stored_event_parsing.h"
#include "utilities/file_utils.h"
#include "utilities/json_value.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <project folder>\n", argv[0]);
    return 2;
  }
  try {
    const fs::path project = argv[1];
    const fs::path data_dir = project / "game_data";
    // Items and skills are read through the engine's component classes.
    qv::register_native_components();
    // Stored events read their legacy commands through the event parser.
    qv::install_event_script_seams();
    qv::Database database;
    database.load(project, qv::CURRENT_SERIALIZATION_VERSION);
    const qv::Value saved = database.save();
    // Files of keys no longer written would linger.
    for (const fs::directory_entry& entry : fs::directory_iterator(data_dir))
      if (entry.path().extension() == ".json") fs::remove(entry.path());
    for (const auto& [key, value] : saved.as_dict().entries)
      qv::save_json(data_dir / (key.as_string() + ".json"), qv::value_to_json(value));
    std::printf("wrote %zu files to %s\n", saved.as_dict().entries.size(), data_dir.string().c_str());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qv_normalize_project: %s\n", error.what());
    return 1;
  }
}
