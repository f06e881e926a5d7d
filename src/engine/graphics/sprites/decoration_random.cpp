/*
 * Maps draws from the cosmetic random stream onto a list index and a blink delay.
 */
#include "engine/graphics/sprites/decoration_random.h"

#include <random>

#include "utilities/cosmetic_random.h"

namespace qv {

std::size_t random_decoration_index(std::size_t count) {
  // Keeps count - 1 from wrapping round to the largest size_t.
  if (count == 0) return 0;
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(cosmetic_random());
}

double portrait_blink_open_time() {
  // A draw of 0 gives 5000, one of 31 gives 8875.
  return 7000.0 - 2000.0 + 125.0 * std::uniform_int_distribution<int>(0, 31)(cosmetic_random());
}

}  // namespace qv
