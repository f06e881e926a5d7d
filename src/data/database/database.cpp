#include "data/database/database.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <optional>
#include <type_traits>
#include <unordered_set>

#include "data/database/component_value_check.h"
#include "data/database/overworld_checks.h"
#include "data/database/reference_checks.h"
#include "data/resources/resources.h"
#include "data/serialization/disk_loader.h"
#include "data/serialization/file_names.h"
#include "data/serialization/project_data_error.h"
#include "utilities/heap.h"
#include "utilities/logging.h"
#include "utilities/message_excerpt.h"
#include "utilities/record_error.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

std::string stored_nid(const Value& element) {
  const Value* nid = element.is_dict() ? element.find(Value("nid")) : nullptr;
  return nid && nid->is_string() ? nid->as_string() : std::string();
}

// "element 3: rest" of a keyed catalog's error becomes `record "nid": rest`
// when the stored element carries a nid, so the message names the record;
// with the rows' sources known, the file that holds it comes first:
//   game_data/items/Iron_Sword.json, record "Iron Sword": field "value": ...
std::string locate_error(std::string_view key, const Value& stored, const std::string& message,
                         const RowSources* sources) {
  std::string text = message;
  std::optional<std::pair<fs::path, std::size_t>> source;
  static constexpr std::string_view prefix = "element ";
  if (text.starts_with(prefix) && stored.is_list()) {
    std::size_t index = 0;
    const char* begin = text.data() + prefix.size();
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), index);
    if (ec == std::errc() && index < stored.items().size() && std::string_view(end).starts_with(": ")) {
      if (sources) source = sources->locate(index);
      const std::string nid = stored_nid(stored.items()[index]);
      if (!nid.empty())
        text = fmt::format("record \"{}\"{}", nid, end);
      else if (source)
        text = fmt::format("record {}{}", source->second, end);
    }
  }
  if (source) return fmt::format("{}, {}", source->first.string(), text);
  if (sources && !sources->empty()) {
    if (const auto whole = sources->locate(0)) return fmt::format("{}: {}", whole->first.string(), text);
  }
  return fmt::format("game_data {}: {}", key, text);
}

// Whether a record type declares a stored field "nid" (units and levels
// default it to "0", so a missing one would pass unseen).
template <typename Record>
constexpr bool declares_nid_field() {
  if constexpr (requires { Record::fields(); }) {
    return std::apply([](const auto&... fields) { return ((fields.name == "nid") || ...); }, Record::fields());
  } else {
    return false;
  }
}

// Records are keyed by nid: a stored record that gives none (no "nid", or
// null) would be looked up as "" and collide with any other such record.
// Checked for records that declare the field, and for any catalog that came
// out holding a record of nid "" (a raw record reads it from "nid" too);
// records whose nid comes from another key (weapon ranks) are not asked.
void check_nids_present(const Value& stored) {
  if (!stored.is_list()) return;
  const std::vector<Value>& rows = stored.items();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].is_dict()) continue;
    const Value* nid = rows[i].find(Value("nid"));
    if (!nid || nid->is_none()) throw RecordError(fmt::format("element {}: field \"nid\": missing", i));
  }
}

// A second record with a nid already present is dropped by its catalog;
// the warning names the file of the dropped one.
void warn_duplicate_nids(const Value& stored, const RowSources& sources) {
  if (!stored.is_list()) return;
  std::unordered_set<std::string_view> seen;
  const std::vector<Value>& rows = stored.items();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Value* nid = rows[i].is_dict() ? rows[i].find(Value("nid")) : nullptr;
    if (!nid || !nid->is_string() || seen.insert(nid->as_string()).second) continue;
    const auto source = sources.locate(i);
    QV_WARNING("{}, record \"{}\": a record of this nid came earlier; this one is left out",
               source ? source->first.string() : std::string("?"), message_excerpt(nid->as_string()));
  }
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

// A component whose value does not fit its class's kind is kept as stored
// and reported once, naming record, component and kind.
template <typename Catalog>
void warn_component_kinds(const Catalog& catalog, std::string_view family) {
  for (const auto& record : catalog)
    for (const auto& component : record.components) {
      if (component.component_class().is_placeholder() || !component.holds_own_value()) continue;
      if (auto mismatch = component_value_mismatch(component.component_class().expose(), component.value()))
        QV_WARNING("{} \"{}\", component \"{}\": {}", family, message_excerpt(record.nid), component.nid(),
                   *mismatch);
    }
}

// Database::restore_catalogs with the rows' sources: when `releasable` is
// the tree itself, each catalog's part of it is emptied once restored.
void restore_database(Database& database, const Value& save_obj, Value* releasable, const SourceMap* sources) {
  static const Value nothing;
  const auto release = [releasable](const Value& key) {
    if (Value* part = releasable ? releasable->find(key) : nullptr) *part = Value();
  };
  if (const Value* stored = save_obj.find(Value("constants"))) check_game_nid(*stored);
  database.for_each_catalog([&](std::string_view key, auto& catalog) {
    const Value* found = save_obj.find(Value(key));
    const Value& stored = found ? *found : nothing;
    if (stored.is_none()) {
      QV_WARNING("Database: Skipping {}...", key);
    } else {
      QV_INFO("Database: Restoring {}...", key);
      const RowSources* rows = nullptr;
      if (sources)
        if (const auto found_rows = sources->find(key); found_rows != sources->end()) rows = &found_rows->second;
      if (rows) warn_duplicate_nids(stored, *rows);
      try {
        catalog.restore(stored);
        if constexpr (requires { catalog.contains(std::string_view()); }) {
          using Record = std::remove_cvref_t<decltype(*catalog.begin())>;
          if (declares_nid_field<Record>() || catalog.contains(std::string_view())) check_nids_present(stored);
        }
        using Catalog = std::remove_cvref_t<decltype(catalog)>;
        if constexpr (std::is_same_v<Catalog, ItemCatalog>)
          warn_component_kinds(catalog, "Item");
        else if constexpr (std::is_same_v<Catalog, SkillCatalog>)
          warn_component_kinds(catalog, "Skill");
      } catch (const RecordError& error) {
        throw ProjectDataError(locate_error(key, stored, error.what(), rows));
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
    SourceMap sources;
    Value save_obj = load_database(data_dir, version, &sources);
    current_proj_dir = proj_dir;
    // Each catalog's part of the tree is dropped once restored, so the
    // tree and the records it becomes are not held whole at once.
    restore_database(*this, save_obj, &save_obj, &sources);
  }
  // The parse tree is gone; its memory goes back to the system.
  trim_heap();
  // The resources are this project's when they were loaded from its folder
  // (start-up loads them first); otherwise references into them are not judged.
  const Resources& project_resources = resources();
  const Resources* own_resources =
      project_resources.main_folder == proj_dir / "resources" ? &project_resources : nullptr;
  warn_missing_references(*this, own_resources);
  check_overworlds(*this, own_resources);
  for (const auto& hook : load_hooks_) hook();

  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  QV_INFO("Total Time Taken for Database: {} ms", elapsed);
  QV_INFO("Done deserializing!");
}

void Database::restore(const Value& save_obj) { restore_catalogs(save_obj, nullptr); }

void Database::restore_catalogs(const Value& save_obj, Value* releasable) {
  restore_database(*this, save_obj, releasable, nullptr);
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
