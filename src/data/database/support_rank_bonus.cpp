/*
 * Appends default entries to the per-rank lists, naming the catalog's first rank.
 */
#include "data/database/support_rank_bonus.h"

#include "data/database/support_rank.h"

namespace qv {

SupportRankBonus& SupportRankBonusList::add_new_default(SupportRankCatalog& ranks) {
  // Guarantees that ranks[0] exists below, which is why this overload needs a mutable catalog.
  if (ranks.empty()) ranks.append(SupportRank{"default"});
  SupportRankBonus bonus = SupportRankBonus::default_bonus();
  bonus.support_rank = ranks[0].nid;
  push_back(std::move(bonus));
  return back();
}

SupportRankRequirement& SupportRankRequirementList::add_new_default(const SupportRankCatalog& ranks) {
  SupportRankRequirement requirement = SupportRankRequirement::default_requirement();
  // With no ranks the entry keeps its unset rank.
  if (!ranks.empty()) requirement.support_rank = ranks[0].nid;
  push_back(std::move(requirement));
  return back();
}

}  // namespace qv
