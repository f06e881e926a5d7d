#pragma once
// UnitPrefab: one unique unit: its starting class and level, personal stats
// and growths, starting items and skills, weapon experience, notes and
// pictures. A unit's defaults are those of a unit of nid "0". Older stored
// forms still read: stat maps as lists of [stat nid, value] pairs, weapon
// gains as [usable, type nid, gain] triples, and a starting item as its bare
// nid (not droppable).

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "data/database/nid_map.h"
#include "data/database/stored_pair.h"
#include "data/database/wexp_gain.h"
#include "utilities/prefab.h"

namespace qv {

struct UnitPrefab : Prefab<UnitPrefab> {
  std::string nid = "0";
  std::optional<std::string> name;
  std::optional<std::string> desc;
  // Appended to the class's map sprite and battle animation nids.
  std::optional<std::string> variant;
  int level = 1;
  std::optional<std::string> klass;
  std::vector<std::string> tags;
  StatMap bases;
  StatMap growths;
  StatMap stat_cap_modifiers;  // added to the class caps
  // [item nid, droppable].
  std::vector<std::pair<std::string, bool>> starting_items;
  // [level, skill nid] personal skills.
  std::vector<std::pair<int, std::string>> learned_skills;
  // [category, entries]: one text of comma-separated lines each.
  std::vector<std::pair<std::string, std::string>> unit_notes;
  WexpGainMap wexp_gain;
  std::vector<std::string> alternate_classes;
  std::optional<std::string> portrait_nid;
  std::optional<std::string> affinity;
  // Free [key, value] data for scripts.
  std::vector<std::pair<std::string, Value>> free_fields;

  // The item nids of `starting_items`, in order.
  std::vector<std::string> get_items() const;
  // The skill nids of `learned_skills`, in order.
  std::vector<std::string> get_skills() const;

  static constexpr auto fields() {
    return std::tuple{field("nid", &UnitPrefab::nid),
                      field("name", &UnitPrefab::name),
                      field("desc", &UnitPrefab::desc),
                      field("variant", &UnitPrefab::variant),
                      field("level", &UnitPrefab::level),
                      field("klass", &UnitPrefab::klass),
                      field("tags", &UnitPrefab::tags),
                      field("bases", &UnitPrefab::bases).restore_with(&restore_stat_map),
                      field("growths", &UnitPrefab::growths).restore_with(&restore_stat_map),
                      field("stat_cap_modifiers", &UnitPrefab::stat_cap_modifiers).restore_with(&restore_stat_map),
                      field("starting_items", &UnitPrefab::starting_items).required().restore_with(&restore_starting_items),
                      field("learned_skills", &UnitPrefab::learned_skills),
                      field("unit_notes", &UnitPrefab::unit_notes),
                      field("wexp_gain", &UnitPrefab::wexp_gain).required().restore_with(&restore_wexp_gain_map),
                      field("alternate_classes", &UnitPrefab::alternate_classes),
                      field("portrait_nid", &UnitPrefab::portrait_nid),
                      field("affinity", &UnitPrefab::affinity),
                      field("fields", &UnitPrefab::free_fields)};
  }

 private:
  static std::vector<std::pair<std::string, bool>> restore_starting_items(const Value& stored);
};

}  // namespace qv
