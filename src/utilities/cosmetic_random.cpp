/*
 * Reaches the shared generator through the utility seams; seeding changes it in place.
 */
#include "utilities/cosmetic_random.h"

#include "utilities/utility_seams.h"

namespace qv {

CosmeticStream& cosmetic_random() { return utility_seams().cosmetic_stream; }

void seed_cosmetic_random(std::uint32_t seed) { cosmetic_random().seed(seed); }

}  // namespace qv
