#pragma once
// The rolls of the combat phase solver. Every draw is a whole number 0..99
// of the combat stream (static_random::get_combat), so a combat replays
// exactly from the stream's state. The hit-roll mode is the game's
// `rng_mode`:
//   "Classic"        one draw
//   "True Hit"       the mean of two draws, rounded down
//   "True Hit Plus"  the mean of three draws, rounded down
//   "Weighted Hit"   one draw, against the transformed chance
//   "Grandmaster"    0, no draw (every strike with a chance lands)
//   "Lucky"          by allegiance, no draw (the solver decides)
// Any other text rolls as "True Hit" after an error line.

#include <string_view>

namespace qv::hit_rolls {

// The hit roll of a mode other than "Lucky".
int generate_roll(std::string_view rng_mode);
// The critical roll: one plain draw, in every mode.
int generate_crit_roll();
// The "Weighted Hit" transform of a chance 0..100: lowers chances below 50
// and raises those above (10 -> 9, 90 -> 97).
int calculate_weighted_hit(int hit);

}  // namespace qv::hit_rolls
