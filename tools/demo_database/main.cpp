// Writes the demo project's database side (metadata.json and game_data/)
// from tools/demo_database/demo_database.json and the topic files of
// tools/demo_database/parts/.
//
// The source is restored into a Database first, so the written files are
// exactly what the engine's own catalogs save (every constant listed, each
// catalog in its stored form) and a record the engine cannot read stops the
// generator. Files are written as the editor writes them.
//
//   qv_demo_database <repository root>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/component_system/native_components.h"
#include "data/serialization/metadata.h"
#include "utilities/file_utils.h"
#include "utilities/json_value.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <repository root>\n", argv[0]);
    return 2;
  }
  try {
    const fs::path root = argv[1];
    const qv::Value source = qv::value_from_json(qv::load_json(root / "tools" / "demo_database" / "demo_database.json"));
    const fs::path project = root / "demo.qvproj";
    const fs::path data_dir = project / "game_data";
    fs::create_directories(data_dir);

    qv::Metadata metadata;
    metadata.restore_from(source.get(qv::Value("metadata")));
    qv::save_json(project / "metadata.json", qv::value_to_json(metadata.save()));

    // Each file of parts/ (in name order) holds the catalogs of one topic
    // under "game_data"; they replace the base file's entries of the same key.
    qv::Value game_data = source.get(qv::Value("game_data"));
    std::vector<fs::path> parts;
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "tools" / "demo_database" / "parts"))
      if (entry.path().extension() == ".json") parts.push_back(entry.path());
    std::sort(parts.begin(), parts.end());
    for (const fs::path& part : parts) {
      const qv::Value entries = qv::value_from_json(qv::load_json(part)).get(qv::Value("game_data"));
      for (const auto& [key, value] : entries.as_dict().entries) game_data.set_item(key, value);
    }

    // Items and skills are made through the engine's component classes.
    qv::register_native_components();
    qv::Database database;
    database.restore(game_data);
    const qv::Value saved = database.save();
    // Files of keys no longer written would linger from an older run.
    for (const fs::directory_entry& entry : fs::directory_iterator(data_dir))
      if (entry.path().extension() == ".json") fs::remove(entry.path());
    for (const auto& [key, value] : saved.as_dict().entries)
      qv::save_json(data_dir / (key.as_string() + ".json"), qv::value_to_json(value));
    std::printf("wrote %zu files to %s\n", saved.as_dict().entries.size(), data_dir.string().c_str());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qv_demo_database: %s\n", error.what());
    return 1;
  }
}
