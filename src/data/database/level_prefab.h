#pragma once
// LevelPrefab: one chapter as the game author built it: its tilemaps,
// music, objective texts, the units placed in it, its regions, unit groups
// and AI groups. The catalog's order is the order of play.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/database/ai_group.h"
#include "data/database/level_unit.h"
#include "data/database/region.h"
#include "data/database/unit_group.h"
#include "utilities/data.h"
#include "utilities/field_codec.h"
#include "utilities/prefab.h"

namespace qv {

// Song nid (or none) by music key ("player_phase", "boss_battle", ...), in
// stored order.
struct LevelMusic {
  std::vector<std::pair<std::string, std::optional<std::string>>> entries;

  std::optional<std::string> get(std::string_view key) const;
  void set(const std::string& key, std::optional<std::string> song);
};

template <>
struct FieldCodec<LevelMusic> {
  static Value save(const LevelMusic& music);
  static LevelMusic restore(const Value& stored);
};

struct LevelObjective {
  std::string simple;  // the short text of the map display
  std::string win;
  std::string loss;
};

template <>
struct FieldCodec<LevelObjective> {
  static Value save(const LevelObjective& objective);
  static LevelObjective restore(const Value& stored);
};

struct LevelPrefab : Prefab<LevelPrefab> {
  std::string nid = "0";
  std::string name = "Prologue";
  std::optional<std::string> tilemap;
  std::optional<std::string> bg_tilemap;
  std::optional<std::string> party;
  LevelMusic music;
  LevelObjective objective;
  bool roam = false;
  std::optional<std::string> roam_unit;
  bool go_to_overworld = false;
  bool should_record = true;
  std::vector<std::string> tags;
  LevelUnitCatalog units;
  Data<Region> regions;
  UnitGroupCatalog unit_groups;
  AIGroupCatalog ai_groups;

  // A stored level must hold `units`, `unit_groups`, `regions` and `music`.
  // After reading, the AI groups are brought into line with the units (see
  // reconcile_ai_groups).
  static LevelPrefab restore(const Value& saved);

  // Every AI group that a unit names gets a group (threshold 1 when new,
  // appended in the order the units first name them). Groups that no unit
  // names are kept, with a log line: a group may be waiting for units that
  // scripts add later, and deleting it would lose its threshold.
  void reconcile_ai_groups();

  static constexpr auto fields() {
    using L = LevelPrefab;
    return std::tuple{field("nid", &L::nid),
                      field("name", &L::name),
                      field("tilemap", &L::tilemap),
                      field("bg_tilemap", &L::bg_tilemap),
                      field("party", &L::party),
                      field("music", &L::music).required(),
                      field("objective", &L::objective),
                      field("roam", &L::roam),
                      field("roam_unit", &L::roam_unit),
                      field("go_to_overworld", &L::go_to_overworld),
                      field("should_record", &L::should_record),
                      field("tags", &L::tags),
                      field("units", &L::units).required(),
                      field("regions", &L::regions).required(),
                      field("unit_groups", &L::unit_groups).required(),
                      field("ai_groups", &L::ai_groups)};
  }
};

using LevelCatalog = Data<LevelPrefab>;

}  // namespace qv
