#pragma once
// What an affinity gives at one support rank (SupportRankBonus: the eight
// effects of BonusEffects, as fractions), and what a support pair needs and
// gives at one rank (SupportRankRequirement), with their ordered lists.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/database/bonus_effects.h"
#include "data/database/record_list.h"
#include "utilities/prefab.h"

namespace qv {

class SupportRankCatalog;

struct SupportRankBonus : Prefab<SupportRankBonus>, BonusEffects {
  std::optional<std::string> support_rank;

  // No rank, every effect 0.
  static SupportRankBonus default_bonus() { return SupportRankBonus{}; }

  static constexpr auto fields() {
    return std::tuple_cat(std::tuple{field("support_rank", &SupportRankBonus::support_rank)},
                          BonusEffects::effect_fields());
  }
};

struct SupportRankRequirement : SupportRankBonus {
  int requirement = 0;  // support points at which the pair reaches the rank
  // A game variable that must be set before the rank's conversation may be
  // seen; empty: no gate.
  std::string gate;

  // No rank, requirement 0, no gate, every effect 0.
  static SupportRankRequirement default_requirement() { return SupportRankRequirement{}; }

  Value save() const { return save_fields(*this); }
  static SupportRankRequirement restore(const Value& saved) {
    SupportRankRequirement record;
    restore_fields(record, saved);
    return record;
  }

  static constexpr auto fields() {
    return std::tuple_cat(std::tuple{field("support_rank", &SupportRankRequirement::support_rank),
                                     field("requirement", &SupportRankRequirement::requirement),
                                     field("gate", &SupportRankRequirement::gate)},
                          BonusEffects::effect_fields());
  }
};

// An ordered list of per-rank entries (not keyed: a rank may repeat).
template <typename Entry>
class SupportRankList : public RecordList<Entry> {
 public:
  using RecordList<Entry>::RecordList;

  bool contains(std::string_view rank) const { return this->any_names(&Entry::support_rank, rank); }
  void swap_rank(std::string_view old_rank, const std::string& new_rank) {
    this->rename(&Entry::support_rank, old_rank, new_rank);
  }
};

class SupportRankBonusList : public SupportRankList<SupportRankBonus> {
 public:
  using SupportRankList<SupportRankBonus>::SupportRankList;
  // Appends a default bonus of the first support rank; on an empty rank
  // catalog, first adds the rank "default" to it.
  SupportRankBonus& add_new_default(SupportRankCatalog& ranks);
};

class SupportRankRequirementList : public SupportRankList<SupportRankRequirement> {
 public:
  using SupportRankList<SupportRankRequirement>::SupportRankList;
  // Appends a default requirement of the first support rank, or of no rank
  // when there are none (the rank catalog is left alone).
  SupportRankRequirement& add_new_default(const SupportRankCatalog& ranks);
};

}  // namespace qv
