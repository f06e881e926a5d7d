#pragma once
// Database: every catalog of the game's rules and content as a named
// member, filled from a project's "game_data" in one fixed order. `db()`
// is the program's single database (DB).
//
// Each catalog member offers `save()` (its stored form) and
// `restore(const Value&)`; a keyed catalog (Data<T>) is rebuilt record by
// record. Catalogs whose typed records are not built yet are raw catalogs
// (raw_catalog.h): replacing one by its typed catalog is a change of its
// row in database_catalogs.def, nothing else.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "data/database/affinity.h"
#include "data/database/ai_prefab.h"
#include "data/database/class_catalog.h"
#include "data/database/constants.h"
#include "data/database/credit.h"
#include "data/database/database_keys.h"
#include "data/database/difficulty_mode.h"
#include "data/database/event_prefab.h"
#include "data/database/equation.h"
#include "data/database/faction.h"
#include "data/database/item_catalog.h"
#include "data/database/level_prefab.h"
#include "data/database/lore.h"
#include "data/database/mcost_grid.h"
#include "data/database/minimap_catalog.h"
#include "data/database/overworld.h"
#include "data/database/party_prefab.h"
#include "data/database/rank_catalog.h"
#include "data/database/raw_catalog.h"
#include "data/database/raw_data.h"
#include "data/database/skill_catalog.h"
#include "data/database/stat_catalog.h"
#include "data/database/support_pair.h"
#include "data/database/support_rank.h"
#include "data/database/tag_catalog.h"
#include "data/database/team.h"
#include "data/database/terrain.h"
#include "data/database/translation.h"
#include "data/database/unit_catalog.h"
#include "data/database/var_slot.h"
#include "data/database/weapon_catalog.h"
#include "utilities/catalog_table.h"
#include "utilities/categories.h"
#include "utilities/value.h"

namespace qv {

class Database : public CatalogHolder<Database> {
 public:
  static constexpr const auto& save_data_types = DATABASE_KEYS;
  static constexpr const auto& save_as_chunks = DATABASE_CHUNK_KEYS;

  // Empty catalogs, but for the default constants, support constants and
  // support ranks.
  Database();
  Database(Database&&) = default;
  Database& operator=(Database&&) = default;

  // The project folder of the last successful read; nothing before.
  std::optional<std::filesystem::path> current_proj_dir;

  // The 29 catalogs, in load order: one member per row of
  // database_catalogs.def, named by its key.
#define QV_DATABASE_CATALOG(key, CatalogType) CatalogType key;
#include "data/database/database_catalogs.def"
#undef QV_DATABASE_CATALOG

  // The built-in minimap tile tables; neither saved nor loaded.
  MinimapCatalog minimap;

  // Each catalog with its key, in load order.
  static constexpr auto catalog_table() {
    return std::tuple{
#define QV_DATABASE_CATALOG(key, CatalogType) catalog_entry(#key, &Database::key),
#include "data/database/database_catalogs.def"
#undef QV_DATABASE_CATALOG
    };
  }

  // Reads <proj_dir>/game_data written in `version` and restores every
  // catalog from it, then runs the load hooks. A missing catalog stops the
  // load before any catalog changes; `current_proj_dir` names the folder
  // only once it has been read.
  void load(const std::filesystem::path& proj_dir, int version);
  // Fills every catalog from a saved-form dict, in load order. A null
  // entry skips its catalog with a warning.
  void restore(const Value& save_obj);
  // The saved-form dict: each key with its catalog's stored form, and for
  // a categorized catalog "<key>.category" right after it.
  Value save() const;

  // "<team>_phase" for each team, "<team>_battle" for each team, then
  // "boss_battle".
  std::vector<std::string> music_keys() const;

  // Run after every successful load, in the order added: the layers above
  // clear compiled equations and re-point achievements and records here.
  void add_load_hook(std::function<void()> hook) { load_hooks_.push_back(std::move(hook)); }

 private:
  // restore; when `releasable` is the tree itself, each catalog's part of
  // it is emptied once the catalog is restored.
  void restore_catalogs(const Value& save_obj, Value* releasable);

  std::vector<std::function<void()>> load_hooks_;
};

// The program's single database.
Database& db();
// Puts the single database back to its starting contents (load hooks
// included), for a fresh start and for tests.
void reset_db();

}  // namespace qv
