#pragma once
// RankCatalog: the weapon ranks, keyed by rank name. The catalog order need
// not follow the requirements: every query sorts the ranks by requirement
// (equal requirements keep catalog order).

#include "data/database/weapon_rank.h"
#include "utilities/data.h"

namespace qv {

class RankCatalog : public Data<WeaponRank> {
 public:
  // The rank with the highest requirement not above `wexp` (of equal
  // requirements the later one); null when `wexp` is below every rank.
  const WeaponRank* get_rank_from_wexp(int wexp) const;
  // The first rank whose requirement is above `wexp`; null when none is.
  const WeaponRank* get_next_rank_from_wexp(int wexp) const;
  // The rank with the highest requirement (of equal ones the later); null
  // for an empty catalog, which callers treat as no cap.
  const WeaponRank* get_highest_rank() const;

 private:
  std::vector<const WeaponRank*> sorted() const;
};

}  // namespace qv
