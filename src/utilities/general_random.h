#pragma once
// Whole-number draws from the cosmetic stream (cosmetic_random.h): choices
// that nothing needs to reproduce, such as which hit sound plays. The
// game's seeded streams (static_random.h) are never touched by it, so
// reproducible results stay reproducible. Tests seed the cosmetic stream or
// install a fixed source.

#include <cstdint>
#include <functional>

namespace qv::general_random {

// A whole number from a to b, both included, drawn uniformly.
std::int64_t randint(std::int64_t a, std::int64_t b);

// Draws from `source` from now on; an empty function puts the cosmetic
// stream back.
using Source = std::function<std::int64_t(std::int64_t a, std::int64_t b)>;
void install_source(Source source);

}  // namespace qv::general_random
