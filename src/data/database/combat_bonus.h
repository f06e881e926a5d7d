#pragma once
// CombatBonus: a bonus a weapon type gives by rank (rank bonuses) or against
// another type (advantages and disadvantages): the weapon type and rank it
// applies to ("All" for any; nothing in a default bonus) and eight effects.
//
// Effects are whole numbers as stored; `modify` scales them (combat scales
// a copy of an advantage by the weapons' triangle factor), which may make
// fractions. A whole effect is saved as a whole number.

#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "utilities/prefab.h"
#include "utilities/value.h"

namespace qv {

// An effect as stored: a whole number when it is one.
Value save_bonus_effect(const double& effect);

struct CombatBonus : Prefab<CombatBonus> {
  std::optional<std::string> weapon_type;
  std::optional<std::string> weapon_rank;
  double damage = 0;
  double resist = 0;
  double accuracy = 0;
  double avoid = 0;
  double crit = 0;
  double dodge = 0;
  double attack_speed = 0;
  double defense_speed = 0;
  // The factor `modify` applied; 1 until then. Not stored.
  double modification = 1;

  CombatBonus() = default;
  // Each effect is cut to a whole number.
  CombatBonus(std::optional<std::string> weapon_type, std::optional<std::string> weapon_rank,
              const std::array<double, 8>& effects);

  // No weapon type, no weapon rank, every effect 0.
  static CombatBonus make_default() { return {}; }
  // A new bonus with `other`'s type, rank and effects.
  static CombatBonus copy(const CombatBonus& other);

  // damage, resist, accuracy, avoid, crit, dodge, attack_speed, defense_speed.
  std::array<double, 8> effects() const;
  // Multiplies `modification` and every effect by the factor.
  void modify(double factor);

  static constexpr auto fields() {
    return std::tuple{field("weapon_type", &CombatBonus::weapon_type),
                      field("weapon_rank", &CombatBonus::weapon_rank),
                      field("damage", &CombatBonus::damage).save_with(&save_bonus_effect),
                      field("resist", &CombatBonus::resist).save_with(&save_bonus_effect),
                      field("accuracy", &CombatBonus::accuracy).save_with(&save_bonus_effect),
                      field("avoid", &CombatBonus::avoid).save_with(&save_bonus_effect),
                      field("crit", &CombatBonus::crit).save_with(&save_bonus_effect),
                      field("dodge", &CombatBonus::dodge).save_with(&save_bonus_effect),
                      field("attack_speed", &CombatBonus::attack_speed).save_with(&save_bonus_effect),
                      field("defense_speed", &CombatBonus::defense_speed).save_with(&save_bonus_effect)};
  }

};

// An ordered list of bonuses (not keyed).
using CombatBonusList = std::vector<CombatBonus>;

}  // namespace qv
