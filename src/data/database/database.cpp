#include "data/database/database.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>

#include "data/serialization/disk_loader.h"
#include "data/serialization/file_names.h"
#include "data/serialization/project_data_error.h"
#include "utilities/heap.h"
#include "utilities/logging.h"
#include "utilities/record_error.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

// "element 3: rest" of a keyed catalog's error becomes `record "nid": rest`
// when the stored element carries a nid, so the message names the record.
std::string locate_error(std::string_view key, const Value& stored, const std::string& message) {
  std::string text = message;
  static constexpr std::string_view prefix = "element ";
  if (text.starts_with(prefix) && stored.is_list()) {
    std::size_t index = 0;
    const char* begin = text.data() + prefix.size();
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), index);
    if (ec == std::errc() && index < stored.items().size() && std::string_view(end).starts_with(": ")) {
      const Value& element = stored.items()[index];
      if (const Value* nid = element.is_dict() ? element.find(Value("nid")) : nullptr; nid && nid->is_string())
        text = fmt::format("record \"{}\"{}", nid->as_string(), end);
    }
  }
  return fmt::format("game_data {}: {}", key, text);
}

// The game nid begins the names of save, records and achievements files:
// it must stay one plain file name.
void check_game_nid(const Value& stored_constants) {
  if (!stored_constants.is_list()) return;
  for (const Value& pair : stored_constants.items()) {
    if (!pair.is_list() || pair.items().size() != 2) continue;
    const Value& nid = pair.items()[0];
    const Value& value = pair.items()[1];
    if (!nid.is_string() || nid.as_string() != "game_nid") continue;
    if (!value.is_string() || !is_plain_file_name(value.as_string()))
      throw ProjectDataError(fmt::format(
          "game_data constants: constant \"game_nid\" is {}, which cannot be used in a file name "
          "(it must be a non-empty name without \"/\" or \"\\\", and not \"..\")",
          value.repr()));
  }
}

}  // namespace

Database::Database()
    : constants(default_constants()), support_constants(default_support_constants()) {
  support_ranks.restore(Value::list({"C", "B", "A"}));
}

void Database::load(const fs::path& proj_dir, int version) {
  const fs::path data_dir = proj_dir / "game_data";
  QV_INFO("Deserializing data from {}...", data_dir.string());
  const auto start = std::chrono::steady_clock::now();

  {
    Value save_obj = load_database(data_dir, version);
    current_proj_dir = proj_dir;
    // Each catalog's part of the tree is dropped once restored, so the
    // tree and the records it becomes are not held whole at once.
    restore_catalogs(save_obj, &save_obj);
  }
  // The parse tree is gone; its memory goes back to the system.
  trim_heap();
  for (const auto& hook : load_hooks_) hook();

  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  QV_INFO("Total Time Taken for Database: {} ms", elapsed);
  QV_INFO("Done deserializing!");
}

void Database::restore(const Value& save_obj) { restore_catalogs(save_obj, nullptr); }

void Database::restore_catalogs(const Value& save_obj, Value* releasable) {
  static const Value nothing;
  const auto release = [releasable](const Value& key) {
    if (Value* part = releasable ? releasable->find(key) : nullptr) *part = Value();
  };
  if (const Value* stored = save_obj.find(Value("constants"))) check_game_nid(*stored);
  for_each_catalog([&](std::string_view key, auto& catalog) {
    const Value* found = save_obj.find(Value(key));
    const Value& stored = found ? *found : nothing;
    if (stored.is_none()) {
      QV_WARNING("Database: Skipping {}...", key);
    } else {
      QV_INFO("Database: Restoring {}...", key);
      try {
        catalog.restore(stored);
      } catch (const RecordError& error) {
        throw ProjectDataError(locate_error(key, stored, error.what()));
      }
    }
    release(Value(key));
    if constexpr (HasCategories<std::remove_cvref_t<decltype(catalog)>>) {
      const Value categories_key(category_key(key));
      catalog.categories = Categories::load(save_obj.get(categories_key));
      release(categories_key);
    }
  });
}

Value Database::save() const {
  ValueDict out;
  out.entries.reserve(save_data_types.size() + 8);
  for_each_catalog([&](std::string_view key, const auto& catalog) {
    out.entries.emplace_back(Value(key), Value(catalog.save()));
    if constexpr (HasCategories<std::remove_cvref_t<decltype(catalog)>>)
      out.entries.emplace_back(Value(category_key(key)), catalog.categories.save());
  });
  return Value(std::move(out));
}

std::vector<std::string> Database::music_keys() const {
  const std::vector<std::string> team_nids = teams.keys();
  std::vector<std::string> keys;
  keys.reserve(team_nids.size() * 2 + 1);
  for (const std::string& team : team_nids) keys.push_back(team + "_phase");
  for (const std::string& team : team_nids) keys.push_back(team + "_battle");
  keys.push_back("boss_battle");
  return keys;
}

Database& db() {
  static Database instance;
  return instance;
}

void reset_db() { db() = Database(); }

}  // namespace qv
