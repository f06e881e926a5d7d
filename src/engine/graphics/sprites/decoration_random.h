#pragma once
// Decorations drawn at random: which piece of a window frame is drawn
// where, and how long a portrait keeps its eyes open. The draws come from
// the cosmetic stream (utilities/cosmetic_random.h), kept apart from the
// game's seeded streams: drawing never changes a game's outcome or its
// replay. Tests seed the cosmetic stream to get a fixed picture.

#include <cstddef>

namespace qv {

// A uniform index below `count`; 0 (without a draw) when count is 0.
std::size_t random_decoration_index(std::size_t count);

// A portrait's time with open eyes between blinks, in milliseconds: 7000
// plus one of -2000 .. 1875 in steps of 125, drawn once per face.
double portrait_blink_open_time();

}  // namespace qv
