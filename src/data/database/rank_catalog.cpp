/*
 * Answers which rank a given amount of wexp reaches, which comes next and which is the highest.
 * Each query builds a freshly sorted list of pointers into the catalog, so the catalog's own order
 * is untouched.
 */
#include "data/database/rank_catalog.h"

#include <algorithm>

namespace qv {

std::vector<const WeaponRank*> RankCatalog::sorted() const {
  std::vector<const WeaponRank*> ranks;
  for (const WeaponRank& rank : *this) ranks.push_back(&rank);
  std::stable_sort(ranks.begin(), ranks.end(),
                   [](const WeaponRank* a, const WeaponRank* b) { return a->requirement < b->requirement; });
  return ranks;
}

const WeaponRank* RankCatalog::get_rank_from_wexp(int wexp) const {
  const WeaponRank* found = nullptr;
  // Later matches overwrite earlier ones: with requirements 1, 31 and 71, a wexp of 40 ends on 31.
  for (const WeaponRank* rank : sorted())
    if (rank->requirement <= wexp) found = rank;
  return found;
}

const WeaponRank* RankCatalog::get_next_rank_from_wexp(int wexp) const {
  for (const WeaponRank* rank : sorted())
    if (rank->requirement > wexp) return rank;
  return nullptr;
}

const WeaponRank* RankCatalog::get_highest_rank() const {
  const auto ranks = sorted();
  return ranks.empty() ? nullptr : ranks.back();
}

}  // namespace qv
