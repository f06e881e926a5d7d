#pragma once
// Comparing release versions as the updater always has: every "." and "-"
// removed from both texts, then any difference counts (an older release is
// as different as a newer one, and "1.2-3" equals "12.3").

#include <string_view>

namespace qv {

bool check_version(std::string_view a, std::string_view b);

}  // namespace qv
