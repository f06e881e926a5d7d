/*
 * Draws one value from the system's random device per call.
 */
#include "utilities/entropy.h"

#include <random>

namespace qv {

std::uint32_t entropy_seed() {
  std::random_device entropy;
  return entropy();
}

}  // namespace qv
