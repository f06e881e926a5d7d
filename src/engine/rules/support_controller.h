#pragma once
// SupportController: the run-time support pairs of a playthrough, in the
// order they were made, with the questions the rules ask of them: a unit's
// pairs and ranks, the limits on ranks and allies, ranges, and the combat
// bonus one unit gives another. The game object owns one per game.
//
// Asking never makes a pair: a pair the game has not made yet reads as no
// points and no ranks. Pairs are made only by the point gains and rank
// unlocks (support_changes.h).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/rules/support_effect.h"
#include "engine/rules/support_pair.h"
#include "utilities/value.h"

namespace qv {

class UnitObject;
struct SupportRankRequirement;

class SupportController {
 public:
  // The pair naming unit1 first, else the one naming unit2 first; null.
  SupportPair* get(std::string_view unit1_nid, std::string_view unit2_nid) const;
  SupportPair* get_pair(std::string_view nid) const;
  // The pair of that nid, made when missing; null when the database has no
  // pair of that nid.
  SupportPair* create_pair(const std::string& nid);

  // The existing pairs of the unit's database pairs, in catalog order.
  std::vector<SupportPair*> get_pairs(std::string_view unit_nid) const;
  // The existing pairs that give the unit a bonus (it is the first unit,
  // or the second of a pair that is not one-way), in table order; a pair
  // the database lost is skipped with a warning.
  std::vector<SupportPair*> get_bonus_pairs(std::string_view unit_nid) const;
  int get_num_ranks(std::string_view unit_nid) const;
  int get_num_highest_ranks(std::string_view unit_nid) const;
  int get_num_allies(std::string_view unit_nid) const;
  bool check_rank_limit(const SupportPair& pair) const;
  bool check_highest_rank_limit(const SupportPair& pair) const;
  bool check_ally_limit(const SupportPair& pair) const;

  // Both units placed and within the constant's range (99 the whole map,
  // 0 never).
  static bool check_range(const UnitObject& unit1, const UnitObject& unit2, std::string_view constant);
  static bool check_bonus_range(const UnitObject& unit1, const UnitObject& unit2) {
    return check_range(unit1, unit2, "bonus_range");
  }
  static bool check_growth_range(const UnitObject& unit1, const UnitObject& unit2) {
    return check_range(unit1, unit2, "growth_range");
  }
  // The rank's entry of the first database pair of the two, either order.
  static const SupportRankRequirement* get_specific_bonus(std::string_view unit1_nid, std::string_view unit2_nid,
                                                          std::string_view rank);
  // What unit2 gives unit1 at that rank, by the affinities and the
  // `bonus_method`, plus the pair's own entry.
  static SupportEffect get_bonus(const UnitObject& unit1, const UnitObject& unit2, std::string_view rank);

  // The first database pair of the two whose conversation may be seen now,
  // and its first viewable locked rank.
  std::optional<std::pair<std::string, std::string>> find_supportable_pair(std::string_view unit1_nid,
                                                                           std::string_view unit2_nid) const;
  // Moves every unlocked rank of the unit's pairs back to locked.
  void lock_on_death(const UnitObject& unit);

  // The list of the pairs' saved forms, in table order.
  Value save() const;
  // A pair that does not read is logged and skipped.
  void restore(const Value& saved);

  const std::vector<std::unique_ptr<SupportPair>>& support_pairs() const { return pairs_; }

 private:
  std::vector<std::unique_ptr<SupportPair>> pairs_;
};

// The support constant's whole-number value (0 for a constant the catalog
// lacks or a value that is no number).
int support_constant(std::string_view nid);
// The last rank of the support rank catalog.
std::optional<std::string> highest_support_rank();

}  // namespace qv
