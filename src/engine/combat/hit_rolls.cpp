/*
 * Turns draws of the combat stream into the rolls that a strike's chance is compared with. The
 * mode table fixes how many draws a hit roll consumes, so changing a count also shifts the rolls
 * that follow it.
 */
#include "engine/combat/hit_rolls.h"

#include <array>
#include <cmath>
#include <numbers>

#include "utilities/logging.h"
#include "utilities/static_random.h"

namespace qv::hit_rolls {

namespace {

// A mode's hit roll: the mean of `draws` draws, rounded down (0 for none).
struct RollMode {
  std::string_view name;
  int draws;
};
constexpr std::array<RollMode, 5> kModes{{
    {"Classic", 1},
    {"True Hit", 2},
    {"True Hit Plus", 3},
    {"Weighted Hit", 1},
    {"Grandmaster", 0},
}};
constexpr int kFallbackDraws = 2;

int mean_of_draws(int draws) {
  if (draws == 0) return 0;
  int total = 0;
  // Draws of 57 and 80 total 137, and the whole-number division gives 68.
  for (int i = 0; i < draws; ++i) total += static_cast<int>(static_random::get_combat());
  return total / draws;
}

}  // namespace

int generate_roll(std::string_view rng_mode) {
  for (const RollMode& mode : kModes)
    if (mode.name == rng_mode) return mean_of_draws(mode.draws);
  QV_ERROR("Not a valid rng_mode: {} (defaulting to true hit)", rng_mode);
  return mean_of_draws(kFallbackDraws);
}

int generate_crit_roll() { return static_cast<int>(static_random::get_combat()); }

int calculate_weighted_hit(int hit) {
  const double h = hit;
  // At 75 the sine is 1, giving 75 + 10 = 85; at 25 it is -1, giving 25 - 3.33, which rounds to
  // 22.
  const double weighted = h + (40.0 / 3.0) * (h / 100.0) * std::sin(std::numbers::pi * (h / 50.0 - 1.0));
  return static_cast<int>(std::lround(weighted));
}

}  // namespace qv::hit_rolls
