#pragma once
// A small seeded generator whose output is the same on every platform and
// standard library (std::uniform_*_distribution is not), so the generated
// art is identical from one run to the next.

#include <cstdint>

namespace qv::tools {

class RandomStream {
 public:
  explicit RandomStream(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}

  std::uint64_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }

  // A whole number from lo to hi, both included.
  int range(int lo, int hi) {
    if (hi <= lo) return lo;
    return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }

  // A fraction in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }

  bool chance(double p) { return unit() < p; }

 private:
  std::uint64_t state_;
};

}  // namespace qv::tools
