#pragma once
// SupportEffect: the combat bonus one unit gives another through their
// support: the eight effects of a bonus (damage, resist, accuracy, avoid,
// crit, dodge, attack speed, defense speed), all 0 at first.

#include <array>

#include "data/database/bonus_effects.h"

namespace qv {

struct SupportEffect : BonusEffects {
  // Adds eight numbers element by element, in the effects' order.
  void add_effect(const std::array<double, 8>& effects, double scale = 1.0) {
    std::array<double, 8> sum = this->effects();
    for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += effects[i] * scale;
    set_effects(sum);
  }
};

}  // namespace qv
