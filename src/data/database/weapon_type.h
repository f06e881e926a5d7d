#pragma once
// WeaponType: one weapon type (sword, lance, ...): display flags, the
// bonuses by rank and against other types, and its icon.

#include <optional>
#include <string>
#include <tuple>

#include "data/database/combat_bonus.h"
#include "utilities/prefab.h"
#include "utilities/types.h"

namespace qv {

struct WeaponType : Prefab<WeaponType> {
  std::string nid;
  std::string name;
  // A ranged weapon of this type used at distance 1 plays the melee pose.
  bool force_melee_anim = false;
  // Left out of the weapon rank displays.
  bool hide_from_display = false;
  // Gets no convoy tab.
  bool hide_from_convoy = false;
  // Bonuses to the users of this type, keyed by each entry's weapon_rank.
  CombatBonusList rank_bonus;
  // Bonuses and maluses against each entry's weapon_type, keyed by the user's rank.
  CombatBonusList advantage;
  CombatBonusList disadvantage;
  std::optional<std::string> icon_nid;
  Point icon_index;

  static constexpr auto fields() {
    return std::tuple{field("nid", &WeaponType::nid),
                      field("name", &WeaponType::name),
                      field("force_melee_anim", &WeaponType::force_melee_anim),
                      field("hide_from_display", &WeaponType::hide_from_display),
                      field("hide_from_convoy", &WeaponType::hide_from_convoy),
                      field("rank_bonus", &WeaponType::rank_bonus),
                      field("advantage", &WeaponType::advantage),
                      field("disadvantage", &WeaponType::disadvantage),
                      field("icon_nid", &WeaponType::icon_nid),
                      field("icon_index", &WeaponType::icon_index)};
  }
};

}  // namespace qv
