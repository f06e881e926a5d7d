#pragma once
// CombatBonus: a bonus a weapon type gives by rank (rank bonuses) or against
// another type (advantages and disadvantages): the weapon type and rank it
// applies to ("All" for any; nothing in a default bonus) and the eight
// effects of BonusEffects.
//
// Effects are whole numbers as stored; `modify` scales them (combat scales
// a copy of an advantage by the weapons' triangle factor), which may make
// fractions. A whole effect is saved as a whole number.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "data/database/bonus_effects.h"
#include "data/database/record_list.h"
#include "utilities/prefab.h"
#include "utilities/value.h"

namespace qv {

class WeaponCatalog;

// An effect as stored: a whole number when it is one.
Value save_bonus_effect(const double& effect);

struct CombatBonus : Prefab<CombatBonus>, BonusEffects {
  std::optional<std::string> weapon_type;
  std::optional<std::string> weapon_rank;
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

  // Multiplies `modification` and every effect by the factor.
  void modify(double factor);

  static constexpr auto fields() {
    return std::tuple_cat(std::tuple{field("weapon_type", &CombatBonus::weapon_type),
                                     field("weapon_rank", &CombatBonus::weapon_rank)},
                          BonusEffects::effect_fields(&save_bonus_effect));
  }
};

// The bonus list of a weapon type: ordered, not keyed.
class CombatBonusList : public RecordList<CombatBonus> {
 public:
  using RecordList<CombatBonus>::RecordList;

  // Whether an entry applies to that weapon type.
  bool contains(std::string_view weapon_type) const { return any_names(&CombatBonus::weapon_type, weapon_type); }
  // Every entry of the weapon type (or rank) `old_nid` gets `new_nid`.
  void swap_type(std::string_view old_nid, const std::string& new_nid) {
    rename(&CombatBonus::weapon_type, old_nid, new_nid);
  }
  void swap_rank(std::string_view old_nid, const std::string& new_nid) {
    rename(&CombatBonus::weapon_rank, old_nid, new_nid);
  }
  // Appends a default bonus of the first weapon type of the catalog (none
  // when it is empty) and the rank "All", and returns it.
  CombatBonus& add_new_default(const WeaponCatalog& weapons);
};

}  // namespace qv
