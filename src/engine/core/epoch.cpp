/*
 * Makes time-based identifiers and holds the single QVCache whose token marks the current epoch.
 * Every token draws its time from one process-wide clock that only moves forward, which keeps
 * tokens distinct. The functions in the epoch namespace all work on one optional slot, empty until
 * init() and again after reset().
 */
#include "engine/core/epoch.h"

#include <fmt/format.h>

#include <chrono>
#include <optional>

#include "utilities/entropy.h"

namespace qv {

namespace {

std::optional<QVCache>& cache_slot() {
  static std::optional<QVCache> cache;
  return cache;
}

}  // namespace

namespace {

// The process's token clock: the last time handed out, the clock sequence
// and the node, drawn once.
struct TokenClock {
  std::uint64_t last_time = 0;
  std::uint64_t sequence_and_node = 0;

  TokenClock() {
    // Two draws are joined and cut to the 48 bits a node has.
    const std::uint64_t node = ((std::uint64_t{entropy_seed()} << 32) | entropy_seed()) & 0xFFFFFFFFFFFFULL;
    const std::uint64_t sequence = entropy_seed() & 0x3FFF;
    // Variant bits 10, then the sequence; the node's multicast bit marks it as random.
    sequence_and_node = ((0x8000 | sequence) << 48) | node | 0x010000000000ULL;
  }

  std::uint64_t next_time() {
    // 100-nanosecond steps between 1582-10-15 and 1970-01-01.
    constexpr std::uint64_t kGregorianOffset = 0x01B21DD213814000ULL;
    const auto since_1970 = std::chrono::system_clock::now().time_since_epoch();
    const std::uint64_t now =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since_1970).count() / 100) +
        kGregorianOffset;
    // Keeps times rising when the clock stands still or is set back: after 500, a reading of 500
    // gives 501, and a reading of 400 then gives 502.
    last_time = now > last_time ? now : last_time + 1;
    return last_time & 0x0FFFFFFFFFFFFFFFULL;
  }
};

TokenClock& token_clock() {
  static TokenClock clock;
  return clock;
}

}  // namespace

EpochToken EpochToken::generate() {
  TokenClock& clock = token_clock();
  const std::uint64_t time = clock.next_time();
  EpochToken token;
  // The time has at most 60 bits, so its top part fits beside the version digit:
  // 0x0123456789ABCDEF is rearranged to 89ABCDEF, 4567 and 1123.
  token.high_ = ((time & 0xFFFFFFFFULL) << 32) | (((time >> 32) & 0xFFFF) << 16) | 0x1000 | (time >> 48);
  token.low_ = clock.sequence_and_node;
  return token;
}

std::string EpochToken::str() const {
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", high_ >> 32, (high_ >> 16) & 0xFFFF, high_ & 0xFFFF,
                     low_ >> 48, low_ & 0xFFFFFFFFFFFFULL);
}

QVCache::QVCache() : token_(EpochToken::generate()) {}

void QVCache::alter_state() { token_ = EpochToken::generate(); }

namespace epoch {

QVCache& init() {
  auto& slot = cache_slot();
  // A repeated call keeps the existing cache and its token, so it does not start a new epoch.
  if (!slot) slot.emplace();
  return *slot;
}

QVCache* qv_cache() {
  auto& slot = cache_slot();
  return slot ? &*slot : nullptr;
}

EpochToken get_state() {
  const auto& slot = cache_slot();
  return slot ? slot->token() : EpochToken::generate();
}

void alter_state() {
  if (auto& slot = cache_slot()) slot->alter_state();
}

// References from init() and pointers from qv_cache() dangle after this.
void reset() { cache_slot().reset(); }

}  // namespace epoch

}  // namespace qv
