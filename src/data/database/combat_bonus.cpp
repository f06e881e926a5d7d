/*
 * Builds, copies and scales combat bonuses, and picks the stored form of an effect.
 */
#include "data/database/combat_bonus.h"

#include <cmath>

#include "data/database/weapon_catalog.h"

namespace qv {

CombatBonus::CombatBonus(std::optional<std::string> type, std::optional<std::string> rank,
                         const std::array<double, 8>& e)
    : weapon_type(std::move(type)), weapon_rank(std::move(rank)) {
  std::array<double, 8> whole = e;
  // Cuts toward zero: 2.7 becomes 2 and -2.7 becomes -2.
  for (double& effect : whole) effect = std::trunc(effect);
  set_effects(whole);
}

// Goes through the constructor, so fractions are cut and the copy's modification starts at 1.
CombatBonus CombatBonus::copy(const CombatBonus& other) {
  return CombatBonus(other.weapon_type, other.weapon_rank, other.effects());
}

void CombatBonus::modify(double factor) {
  // Factors accumulate: 2 and then 0.5 leave 1.
  modification *= factor;
  std::array<double, 8> scaled = effects();
  for (double& effect : scaled) effect *= factor;
  set_effects(scaled);
}

Value save_bonus_effect(const double& effect) {
  // The bound keeps the cast within long long and below 2^53, where doubles still hold every whole
  // number exactly.
  if (std::isfinite(effect) && std::trunc(effect) == effect && std::abs(effect) < 9e15)
    return Value(static_cast<long long>(effect));
  return Value(effect);
}

CombatBonus& CombatBonusList::add_new_default(const WeaponCatalog& weapons) {
  CombatBonus bonus = CombatBonus::make_default();
  if (!weapons.empty()) bonus.weapon_type = weapons[0].nid;
  bonus.weapon_rank = "All";
  push_back(std::move(bonus));
  return back();
}

}  // namespace qv
