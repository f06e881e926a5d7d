#pragma once
// The utilities' replaceable parts, held in one place: what tests install
// beside each part's interface (general_random::install_source). An empty
// part is the stand-in; assigning a default-made UtilitySeams puts every
// part back at once, which the test harness does before each test.

#include <filesystem>
#include <functional>

#include "utilities/cosmetic_random.h"
#include "utilities/entropy.h"
#include "utilities/general_random.h"

namespace qv {

struct UtilitySeams {
  // Empty: the cosmetic stream.
  general_random::Source random_source;
  // The cosmetic stream, freshly seeded from the system each reset.
  CosmeticStream cosmetic_stream{entropy_seed()};
  // Opens a file with the desktop's default program. Empty: startfile.
  std::function<bool(const std::filesystem::path&)> file_opener;
};

UtilitySeams& utility_seams();

}  // namespace qv
