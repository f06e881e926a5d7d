/*
 * Writes each entry of the database's saved form into game_data, one catalog after another,
 * through the chunk folder functions. An exception inside the loop is logged and becomes false, so
 * a failed save can leave earlier catalogs new and later ones as they were.
 */
#include "data/serialization/database_writer.h"

#include <algorithm>
#include <chrono>

#include "data/database/database.h"
#include "data/serialization/catalog_keys.h"
#include "data/serialization/chunk_folder.h"
#include "utilities/logging.h"

namespace fs = std::filesystem;

namespace qv {

namespace {
bool is_chunk_key(std::string_view key) {
  return std::find(DATABASE_CHUNK_KEYS.begin(), DATABASE_CHUNK_KEYS.end(), key) != DATABASE_CHUNK_KEYS.end();
}

long long elapsed_ms(std::chrono::steady_clock::time_point start) {
  // steady_clock never runs backwards, so a change of the system time cannot distort the figure.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

bool serialize_saved_database(const Value& saved, const fs::path& proj_dir, bool as_chunks) {
  const fs::path data_dir = proj_dir / "game_data";
  fs::create_directories(data_dir);
  QV_INFO("Serializing data in {}...", data_dir.string());
  const auto start = std::chrono::steady_clock::now();
  try {
    // Thrown inside the guard, so a malformed saved form also ends in a logged error and false.
    if (!saved.is_dict()) throw std::invalid_argument("the database's saved form is not a dict");
    for (const auto& [key_value, stored] : saved.as_dict().entries) {
      const std::string key = key_value.str();
      const fs::path folder = data_dir / key;
      // Keys outside DATABASE_CHUNK_KEYS become single files even when chunks are asked for.
      if (as_chunks && is_chunk_key(key)) {
        // A file <key>.json left from an earlier save stays: the folder
        // takes precedence when reading.
        const std::vector<Value> none;
        write_chunk_folder(folder, stored.is_sequence() ? stored.items() : none, nid_member);
      } else {
        write_file_replacing_folder(data_dir / (key + ".json"), stored, folder);
      }
    }
  } catch (const std::exception& error) {
    QV_ERROR("{}", SAVE_REFUSED_MESSAGE);
    QV_ERROR("{}", error.what());
    return false;
  }
  QV_INFO("Total Time Taken for Database: {} ms", elapsed_ms(start));
  QV_INFO("Done serializing!");
  return true;
}

bool serialize_database(const Database& database, const fs::path& proj_dir, bool as_chunks) {
  return serialize_saved_database(database.save(), proj_dir, as_chunks);
}

}  // namespace qv
