#pragma once
// The one door to the system's entropy source. Everything random in the
// engine starts from a seed: the game's streams from the new game's seed,
// the cosmetic stream and the token clock from a seed drawn here. Nothing
// else reads the system's source, so a test that seeds the streams sees
// the same draws every run.

#include <cstdint>

namespace qv {

// A fresh 32-bit seed from the system's entropy source.
std::uint32_t entropy_seed();

}  // namespace qv
