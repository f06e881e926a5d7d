#pragma once
// Klass: one class of units: its tier and promotions, the stats of generic
// units in it, caps, class skills by level, weapon experience gains, and its
// pictures. Older stored forms still read: stat maps as lists of
// [stat nid, value] pairs, and weapon gains as [usable, type nid, gain]
// triples.

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "data/database/nid_map.h"
#include "data/database/stored_pair.h"
#include "data/database/wexp_gain.h"
#include "utilities/prefab.h"
#include "utilities/types.h"

namespace qv {

struct Klass : Prefab<Klass> {
  std::string nid;
  std::string name;
  std::string desc;
  // Classes promoted into sit one tier higher; tier 0 is valid.
  int tier = 1;
  // The unit type (movement cost column) of its units.
  std::string movement_group;
  std::optional<std::string> promotes_from;
  std::vector<std::string> turns_into;
  std::vector<std::string> tags;
  int max_level = 20;
  StatMap bases;         // of generic units
  StatMap growths;       // of generic units, in percent
  StatMap growth_bonus;  // added to any unit's growths in this class
  StatMap promotion;     // gains on promotion into this class
  StatMap max_stats;     // caps
  // [level, skill nid]; the skill nid "Feat" stands for one random feat.
  std::vector<std::pair<int, std::string>> learned_skills;
  WexpGainMap wexp_gain;
  std::optional<std::string> icon_nid;
  Point icon_index;
  std::optional<std::string> map_sprite_nid;
  std::optional<std::string> combat_anim_nid;
  // Free [key, value] data for scripts.
  std::vector<std::pair<std::string, Value>> free_fields;

  // The skill nids of `learned_skills`, in order.
  std::vector<std::string> get_skills() const;

  static constexpr auto fields() {
    return std::tuple{field("nid", &Klass::nid),
                      field("name", &Klass::name),
                      field("desc", &Klass::desc),
                      field("tier", &Klass::tier),
                      field("movement_group", &Klass::movement_group),
                      field("promotes_from", &Klass::promotes_from),
                      field("turns_into", &Klass::turns_into),
                      field("tags", &Klass::tags),
                      field("max_level", &Klass::max_level),
                      field("bases", &Klass::bases).restore_with(&restore_stat_map),
                      field("growths", &Klass::growths).restore_with(&restore_stat_map),
                      field("growth_bonus", &Klass::growth_bonus).restore_with(&restore_stat_map),
                      field("promotion", &Klass::promotion).restore_with(&restore_stat_map),
                      field("max_stats", &Klass::max_stats).restore_with(&restore_stat_map),
                      field("learned_skills", &Klass::learned_skills),
                      field("wexp_gain", &Klass::wexp_gain).required().restore_with(&restore_wexp_gain_map),
                      field("icon_nid", &Klass::icon_nid),
                      field("icon_index", &Klass::icon_index),
                      field("map_sprite_nid", &Klass::map_sprite_nid),
                      field("combat_anim_nid", &Klass::combat_anim_nid),
                      field("fields", &Klass::free_fields)};
  }
};

}  // namespace qv
