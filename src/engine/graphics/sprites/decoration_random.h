#pragma once
// The generator of decorations: which piece of a window frame is drawn
// where, and later particle drift, text jitter and portrait blinks.
//
// It is seeded from the system at first use, so decorations may differ from
// run to run, and it is kept apart from the game's seeded streams
// (static_random): drawing never changes a game's outcome or its replay,
// and rewinding does not reproduce a decoration. Tests seed it to get a
// fixed picture. Main thread only.

#include <cstddef>
#include <cstdint>
#include <random>

namespace qv {

std::mt19937& decoration_random();
void seed_decoration_random(std::uint32_t seed);

// A uniform index below `count`; 0 (without a draw) when count is 0.
std::size_t random_decoration_index(std::size_t count);

// A portrait's time with open eyes between blinks, in milliseconds: 7000
// plus one of -2000 .. 1875 in steps of 125, drawn once per face.
double portrait_blink_open_time();

}  // namespace qv
