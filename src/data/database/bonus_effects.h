#pragma once
// BonusEffects: the eight effects that a combat bonus (CombatBonus) and a
// support bonus (SupportRankBonus) both carry, in stored order: damage,
// resist, accuracy, avoid, crit, dodge, attack speed, defense speed.

#include <array>
#include <tuple>

#include "utilities/prefab.h"

namespace qv {

struct BonusEffects {
  double damage = 0;
  double resist = 0;
  double accuracy = 0;
  double avoid = 0;
  double crit = 0;
  double dodge = 0;
  double attack_speed = 0;
  double defense_speed = 0;

  // The eight effects in stored order.
  std::array<double, 8> effects() const {
    return {damage, resist, accuracy, avoid, crit, dodge, attack_speed, defense_speed};
  }
  void set_effects(const std::array<double, 8>& e) {
    damage = e[0], resist = e[1], accuracy = e[2], avoid = e[3];
    crit = e[4], dodge = e[5], attack_speed = e[6], defense_speed = e[7];
  }

  // The eight fields in stored order, each saved through `save` (by default
  // as a fraction).
  template <typename SaveFn = detail::CodecSave>
  static constexpr auto effect_fields(SaveFn save = {}) {
    return std::tuple{field("damage", &BonusEffects::damage).save_with(save),
                      field("resist", &BonusEffects::resist).save_with(save),
                      field("accuracy", &BonusEffects::accuracy).save_with(save),
                      field("avoid", &BonusEffects::avoid).save_with(save),
                      field("crit", &BonusEffects::crit).save_with(save),
                      field("dodge", &BonusEffects::dodge).save_with(save),
                      field("attack_speed", &BonusEffects::attack_speed).save_with(save),
                      field("defense_speed", &BonusEffects::defense_speed).save_with(save)};
  }
};

}  // namespace qv
