#pragma once
// Support pairs: which two units can build a bond, and what each rank of it
// needs and gives. A pair's nid is derived, "<unit1> | <unit2>", with "--"
// for a missing unit; the run-time supports split it back at " | ".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/database/support_rank_bonus.h"
#include "utilities/data.h"
#include "utilities/prefab.h"

namespace qv {

struct SupportPairPrefab : Prefab<SupportPairPrefab> {
  std::optional<std::string> unit1;
  std::optional<std::string> unit2;
  bool one_way = false;  // only unit1 receives the pair's combat bonus
  SupportRankRequirementList requirements;

  std::string nid() const;
  // Sets both units from a nid of the derived form.
  void set_nid(std::string_view nid);

  static constexpr auto fields() {
    return std::tuple{field("unit1", &SupportPairPrefab::unit1), field("unit2", &SupportPairPrefab::unit2),
                      field("one_way", &SupportPairPrefab::one_way),
                      field("requirements", &SupportPairPrefab::requirements)};
  }
};

template <>
struct NidAccess<SupportPairPrefab> {
  static std::string get(const SupportPairPrefab& pair) { return pair.nid(); }
  static void set(SupportPairPrefab& pair, std::string nid) { pair.set_nid(nid); }
};

class SupportPairCatalog : public Data<SupportPairPrefab> {
 public:
  // Every pair of the two units in either order, in catalog order.
  std::vector<const SupportPairPrefab*> get_pairs(std::string_view a, std::string_view b) const;
};

}  // namespace qv
