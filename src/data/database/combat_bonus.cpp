#include "data/database/combat_bonus.h"

#include <cmath>

namespace qv {

CombatBonus::CombatBonus(std::optional<std::string> type, std::optional<std::string> rank,
                         const std::array<double, 8>& e)
    : weapon_type(std::move(type)),
      weapon_rank(std::move(rank)),
      damage(std::trunc(e[0])),
      resist(std::trunc(e[1])),
      accuracy(std::trunc(e[2])),
      avoid(std::trunc(e[3])),
      crit(std::trunc(e[4])),
      dodge(std::trunc(e[5])),
      attack_speed(std::trunc(e[6])),
      defense_speed(std::trunc(e[7])) {}

CombatBonus CombatBonus::copy(const CombatBonus& other) {
  return CombatBonus(other.weapon_type, other.weapon_rank, other.effects());
}

std::array<double, 8> CombatBonus::effects() const {
  return {damage, resist, accuracy, avoid, crit, dodge, attack_speed, defense_speed};
}

void CombatBonus::modify(double factor) {
  modification *= factor;
  for (double CombatBonus::*effect : {&CombatBonus::damage, &CombatBonus::resist, &CombatBonus::accuracy,
                                      &CombatBonus::avoid, &CombatBonus::crit, &CombatBonus::dodge,
                                      &CombatBonus::attack_speed, &CombatBonus::defense_speed})
    this->*effect *= factor;
}

Value save_bonus_effect(const double& effect) {
  if (std::isfinite(effect) && std::trunc(effect) == effect && std::abs(effect) < 9e15)
    return Value(static_cast<long long>(effect));
  return Value(effect);
}

}  // namespace qv
