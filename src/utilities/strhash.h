#pragma once
// MD5-based text hash used to derive per-unit random seeds.

#include <cstdint>
#include <string_view>

namespace qv {

using uint128 = unsigned __int128;

// The MD5 digest of the text's bytes read as one big-endian 128-bit number.
uint128 strhash(std::string_view text);

// strhash(text) modulo 2^31: the only part of the hash a linear congruential
// generator of modulus 2^31 can see, so seeds built from it draw exactly as
// seeds built from the full 128-bit number would.
std::int64_t strhash_residue(std::string_view text);

}  // namespace qv
