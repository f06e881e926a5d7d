/*
 * Appends ranks in the order given, which decides how they compare.
 */
#include "data/database/support_rank.h"

#include "utilities/text_utils.h"

namespace qv {

SupportRankCatalog::SupportRankCatalog(const std::vector<std::string>& nids) {
  for (const std::string& nid : nids) append(SupportRank{nid});
}

SupportRank& SupportRankCatalog::add_new_default() {
  append(SupportRank{get_next_name("C", keys())});
  // The last value is the rank just appended.
  return *values().back();
}

}  // namespace qv
