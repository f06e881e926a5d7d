#pragma once
// Affinity: each unit has one; it gives a bonus at each support rank.

#include <optional>
#include <string>

#include "data/database/support_rank_bonus.h"
#include "utilities/data.h"
#include "utilities/prefab.h"
#include "utilities/types.h"

namespace qv {

struct Affinity : Prefab<Affinity> {
  std::string nid;
  std::optional<std::string> name;
  std::optional<std::string> desc;
  SupportRankBonusList bonus;
  std::optional<std::string> icon_nid;  // a sheet of 16x16 icons
  Point icon_index{0, 0};

  static constexpr auto fields() {
    return std::tuple{field("nid", &Affinity::nid),           field("name", &Affinity::name),
                      field("desc", &Affinity::desc),         field("bonus", &Affinity::bonus),
                      field("icon_nid", &Affinity::icon_nid), field("icon_index", &Affinity::icon_index)};
  }
};

using AffinityCatalog = Data<Affinity>;

}  // namespace qv
