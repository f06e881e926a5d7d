#pragma once
// The cosmetic stream: the one generator for draws that change only what is
// seen or heard (which window-frame piece, particle drift, text jitter,
// portrait blinks, shakes, which hit sound, the battle preview's made-up
// damage). It is kept apart from the game's seeded streams (static_random),
// so drawing never changes a game's outcome or its replay. It starts from
// a fresh entropy seed; tests seed it for a fixed picture. Main thread only.

#include <cstdint>
#include <random>

namespace qv {

using CosmeticStream = std::mt19937;

CosmeticStream& cosmetic_random();
// From now on the stream gives the draws of that seed.
void seed_cosmetic_random(std::uint32_t seed);

}  // namespace qv
