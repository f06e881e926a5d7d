#include "engine/graphics/sprites/decoration_random.h"

namespace qv {

std::mt19937& decoration_random() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

void seed_decoration_random(std::uint32_t seed) { decoration_random().seed(seed); }

std::size_t random_decoration_index(std::size_t count) {
  if (count == 0) return 0;
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(decoration_random());
}

double portrait_blink_open_time() {
  return 7000.0 - 2000.0 + 125.0 * std::uniform_int_distribution<int>(0, 31)(decoration_random());
}

}  // namespace qv
