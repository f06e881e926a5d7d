#pragma once
// Database: every catalog of the game's rules and content as a named
// member, filled from a project's "game_data" in one fixed order. `db()`
// is the program's single database (DB).
//
// Each catalog member offers `save()` (its stored form) and
// `restore(const Value&)`; a keyed catalog (Data<T>) is rebuilt record by
// record. Catalogs whose typed records are not built yet are raw catalogs
// (raw_catalog.h): replacing one by its typed catalog is a change of the
// member's type below, nothing else.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/database/affinity.h"
#include "data/database/ai_prefab.h"
#include "data/database/categories.h"
#include "data/database/class_catalog.h"
#include "data/database/constants.h"
#include "data/database/credit.h"
#include "data/database/difficulty_mode.h"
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
#include "data/serialization/catalog_keys.h"
#include "utilities/value.h"

namespace qv {

class Database {
 public:
  static constexpr const auto& save_data_types = DATABASE_KEYS;
  static constexpr const auto& save_as_chunks = DATABASE_CHUNK_KEYS;

  Database();
  Database(Database&&) = default;
  Database& operator=(Database&&) = default;

  // The project folder of the last successful read; nothing before.
  std::optional<std::filesystem::path> current_proj_dir;

  // The 29 catalogs, in load order.
  ConstantCatalog constants{default_constants()};
  StatCatalog stats;
  EquationCatalog equations;
  McostGrid mcost;
  TerrainCatalog terrain;
  RankCatalog weapon_ranks;
  WeaponCatalog weapons;
  TeamCatalog teams;
  FactionCatalog factions;
  ItemCatalog items;
  SkillCatalog skills;
  TagCatalog tags;
  VarSlotCatalog game_var_slots;
  ClassCatalog classes;
  ConstantCatalog support_constants{default_support_constants()};
  SupportRankCatalog support_ranks;
  AffinityCatalog affinities;
  UnitCatalog units;
  SupportPairCatalog support_pairs;
  AICatalog ai;
  PartyCatalog parties;
  DifficultyModeCatalog difficulty_modes;
  CreditCatalog credit;
  TranslationCatalog translations;
  LoreCatalog lore;
  LevelCatalog levels;
  RawCatalog events;
  OverworldCatalog overworlds;
  RawDataCatalog raw_data;

  // The built-in minimap tile tables; neither saved nor loaded.
  MinimapCatalog minimap;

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
  // Writes the database into proj_dir/game_data, the chunkable catalogs as
  // chunk folders when `as_chunks` (database_writer.cpp). True on success,
  // false when the file system refused a write.
  bool serialize(const std::filesystem::path& proj_dir, bool as_chunks) const;

  // "<team>_phase" for each team, "<team>_battle" for each team, then
  // "boss_battle".
  std::vector<std::string> music_keys() const;

  // Run after every successful load, in the order added: the layers above
  // clear compiled equations and re-point achievements and records here.
  void add_load_hook(std::function<void()> hook) { load_hooks_.push_back(std::move(hook)); }

  // Calls fn(key, catalog) for each catalog in load order.
  template <typename Fn>
  void for_each_catalog(Fn&& fn);
  template <typename Fn>
  void for_each_catalog(Fn&& fn) const;

 private:
  template <typename Self, typename Fn>
  static void visit_catalogs(Self& self, Fn& fn);

  std::vector<std::function<void()>> load_hooks_;
};

// The program's single database.
Database& db();
// Puts the single database back to its starting contents (load hooks
// included), for a fresh start and for tests.
void reset_db();

// ---------------------------------------------------------------------------

template <typename Self, typename Fn>
void Database::visit_catalogs(Self& self, Fn& fn) {
  fn(std::string_view("constants"), self.constants);
  fn(std::string_view("stats"), self.stats);
  fn(std::string_view("equations"), self.equations);
  fn(std::string_view("mcost"), self.mcost);
  fn(std::string_view("terrain"), self.terrain);
  fn(std::string_view("weapon_ranks"), self.weapon_ranks);
  fn(std::string_view("weapons"), self.weapons);
  fn(std::string_view("teams"), self.teams);
  fn(std::string_view("factions"), self.factions);
  fn(std::string_view("items"), self.items);
  fn(std::string_view("skills"), self.skills);
  fn(std::string_view("tags"), self.tags);
  fn(std::string_view("game_var_slots"), self.game_var_slots);
  fn(std::string_view("classes"), self.classes);
  fn(std::string_view("support_constants"), self.support_constants);
  fn(std::string_view("support_ranks"), self.support_ranks);
  fn(std::string_view("affinities"), self.affinities);
  fn(std::string_view("units"), self.units);
  fn(std::string_view("support_pairs"), self.support_pairs);
  fn(std::string_view("ai"), self.ai);
  fn(std::string_view("parties"), self.parties);
  fn(std::string_view("difficulty_modes"), self.difficulty_modes);
  fn(std::string_view("credit"), self.credit);
  fn(std::string_view("translations"), self.translations);
  fn(std::string_view("lore"), self.lore);
  fn(std::string_view("levels"), self.levels);
  fn(std::string_view("events"), self.events);
  fn(std::string_view("overworlds"), self.overworlds);
  fn(std::string_view("raw_data"), self.raw_data);
}

template <typename Fn>
void Database::for_each_catalog(Fn&& fn) {
  visit_catalogs(*this, fn);
}

template <typename Fn>
void Database::for_each_catalog(Fn&& fn) const {
  visit_catalogs(*this, fn);
}

}  // namespace qv
