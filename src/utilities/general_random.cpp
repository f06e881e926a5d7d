/*
 * Draws whole numbers from an installed source when there is one and otherwise from the cosmetic
 * stream, keeping that source in the one UtilitySeams object made on first use.
 */
#include "utilities/general_random.h"

#include <random>
#include <utility>

#include "utilities/cosmetic_random.h"
#include "utilities/utility_seams.h"

namespace qv {

UtilitySeams& utility_seams() {
  static UtilitySeams seams;
  return seams;
}

namespace general_random {

std::int64_t randint(std::int64_t a, std::int64_t b) {
  if (const Source& source = utility_seams().random_source) return source(a, b);
  // The distribution needs a <= b.
  return std::uniform_int_distribution<std::int64_t>(a, b)(cosmetic_random());
}

void install_source(Source source) { utility_seams().random_source = std::move(source); }

}  // namespace general_random
}  // namespace qv
