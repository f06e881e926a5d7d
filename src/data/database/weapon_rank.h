#pragma once
// WeaponRank: one weapon rank, named by `rank` (its nid), reached at
// `requirement` weapon experience. Stored as {rank, requirement}.

#include <string>
#include <tuple>

#include "utilities/data.h"
#include "utilities/prefab.h"

namespace qv {

struct WeaponRank : Prefab<WeaponRank> {
  std::string rank;
  int requirement = 1;

  // The rank's name is its nid.
  const std::string& nid() const { return rank; }

  static constexpr auto fields() {
    return std::tuple{field("rank", &WeaponRank::rank), field("requirement", &WeaponRank::requirement)};
  }
};

template <>
struct NidAccess<WeaponRank> {
  static const std::string& get(const WeaponRank& record) { return record.rank; }
  static void set(WeaponRank& record, std::string nid) { record.rank = std::move(nid); }
};

}  // namespace qv
