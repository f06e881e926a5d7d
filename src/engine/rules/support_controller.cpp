/*
 * Holds the support pairs of a running game and answers questions about them: who is paired,
 * whether limits and range allow a support, and what bonus a rank gives. The database defines
 * which pairs may exist, while pairs_ holds those made so far, so many methods join the two by
 * pair nid. Changes on a unit's death leave through support_changes() and are not made here
 * directly.
 */
#include "engine/rules/support_controller.h"

#include <algorithm>
#include <exception>

#include "data/database/database.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/support_changes.h"
#include "utilities/geometry.h"
#include "utilities/logging.h"

namespace qv {
namespace {

bool names(const SupportPairPrefab& pair, std::string_view unit_nid) {
  return pair.unit1 == unit_nid || pair.unit2 == unit_nid;
}

// The affinity's first bonus entry for the rank, or null.
const SupportRankBonus* affinity_entry(const Affinity& affinity, std::string_view rank) {
  for (const SupportRankBonus& entry : affinity.bonus)
    if (entry.support_rank == rank) return &entry;
  return nullptr;
}

// Without the constant the average method applies. A constant that is not text names no method,
// and get_bonus then adds only the pair's own bonus.
std::string bonus_method() {
  if (!db().support_constants.contains("bonus_method")) return "Use Average of Affinity Bonuses";
  const Value& value = db().support_constants.value("bonus_method");
  return value.is_string() ? value.as_string() : std::string();
}

}  // namespace

// A missing or non-numeric constant reads as 0, which the callers take differently: within_limit
// as no limit, check_range as never in range.
int support_constant(std::string_view nid) {
  if (!db().support_constants.contains(nid)) return 0;
  const Value& value = db().support_constants.value(nid);
  return value.is_number() ? static_cast<int>(value.as_number()) : 0;
}

std::optional<std::string> highest_support_rank() {
  if (db().support_ranks.empty()) return std::nullopt;
  // The last row counts as the highest, so the database must list ranks from lowest to highest.
  return db().support_ranks[db().support_ranks.size() - 1].nid;
}

// The controller keeps ownership. Pairs sit behind unique_ptr, so the pointer survives growth of
// pairs_, but restore destroys every pair and leaves it dangling.
SupportPair* SupportController::get_pair(std::string_view nid) const {
  for (const auto& pair : pairs_)
    if (pair->nid == nid) return pair.get();
  return nullptr;
}

// A pair held in the order asked wins over one held the other way round, hence two passes.
SupportPair* SupportController::get(std::string_view unit1_nid, std::string_view unit2_nid) const {
  for (const auto& pair : pairs_)
    if (pair->unit1 == unit1_nid && pair->unit2 == unit2_nid) return pair.get();
  for (const auto& pair : pairs_)
    if (pair->unit1 == unit2_nid && pair->unit2 == unit1_nid) return pair.get();
  return nullptr;
}

SupportPair* SupportController::create_pair(const std::string& nid) {
  // The database is asked first, so a pair still held but gone from the database also gives null.
  if (!db().support_pairs.contains(nid)) return nullptr;
  // Repeated calls return the same pair and never add a second with that nid.
  if (SupportPair* held = get_pair(nid)) return held;
  pairs_.push_back(std::make_unique<SupportPair>(nid));
  return pairs_.back().get();
}

std::vector<SupportPair*> SupportController::get_pairs(std::string_view unit_nid) const {
  std::vector<SupportPair*> out;
  // Results follow database order and include only pairs already made. A held pair that the
  // database has dropped is left out, and so does not count toward the limits either.
  for (const SupportPairPrefab& prefab : db().support_pairs)
    if (names(prefab, unit_nid))
      if (SupportPair* pair = get_pair(prefab.nid())) out.push_back(pair);
  return out;
}

std::vector<SupportPair*> SupportController::get_bonus_pairs(std::string_view unit_nid) const {
  std::vector<SupportPair*> out;
  for (const auto& pair : pairs_) {
    const SupportPairPrefab* prefab = pair->prefab();
    if (!prefab) {
      QV_WARNING("Support Pair with key {} no longer exists in database! Skipping...", pair->nid);
      continue;
    }
    // In a one-way pair only unit1 is given the bonus: for A to B one-way, asking for A returns
    // the pair and asking for B does not.
    if (prefab->unit1 == unit_nid || (prefab->unit2 == unit_nid && !prefab->one_way)) out.push_back(pair.get());
  }
  return out;
}

int SupportController::get_num_ranks(std::string_view unit_nid) const {
  int count = 0;
  // Adds up ranks over all partners: two ranks with one and one with another make 3, where
  // get_num_allies would give 2.
  for (const SupportPair* pair : get_pairs(unit_nid)) count += static_cast<int>(pair->unlocked_ranks.size());
  return count;
}

int SupportController::get_num_highest_ranks(std::string_view unit_nid) const {
  const std::optional<std::string> highest = highest_support_rank();
  if (!highest) return 0;
  int count = 0;
  for (const SupportPair* pair : get_pairs(unit_nid)) {
    const auto& ranks = pair->unlocked_ranks;
    if (std::find(ranks.begin(), ranks.end(), *highest) != ranks.end()) ++count;
  }
  return count;
}

int SupportController::get_num_allies(std::string_view unit_nid) const {
  int count = 0;
  for (const SupportPair* pair : get_pairs(unit_nid))
    if (!pair->unlocked_ranks.empty()) ++count;
  return count;
}

namespace {

template <typename Count>
bool within_limit(const SupportPair& pair, std::string_view constant, Count count) {
  const int limit = support_constant(constant);
  // Both units must be strictly below the limit, leaving room for one more. With a limit of 5,
  // counts of 4 and 3 pass, while 5 and 0 fail.
  return limit == 0 || (count(pair.unit1) < limit && count(pair.unit2) < limit);
}

}  // namespace

bool SupportController::check_rank_limit(const SupportPair& pair) const {
  return within_limit(pair, "rank_limit", [this](std::string_view nid) { return get_num_ranks(nid); });
}
bool SupportController::check_highest_rank_limit(const SupportPair& pair) const {
  return within_limit(pair, "highest_rank_limit", [this](std::string_view nid) { return get_num_highest_ranks(nid); });
}
bool SupportController::check_ally_limit(const SupportPair& pair) const {
  return within_limit(pair, "ally_limit", [this](std::string_view nid) { return get_num_allies(nid); });
}

bool SupportController::check_range(const UnitObject& unit1, const UnitObject& unit2, std::string_view constant) {
  // Checked before the range, so even an unlimited range needs both units to have a position.
  if (!unit1.position || !unit2.position) return false;
  const int range = support_constant(constant);
  // 99 accepts every distance and 0 refuses every one, including units on the same tile; other
  // values are compared with the distance between the tiles.
  if (range == 99) return true;
  if (range == 0) return false;
  return calculate_distance(*unit1.position, *unit2.position) <= range;
}

const SupportRankRequirement* SupportController::get_specific_bonus(std::string_view unit1_nid,
                                                                    std::string_view unit2_nid,
                                                                    std::string_view rank) {
  const std::vector<const SupportPairPrefab*> pairs = db().support_pairs.get_pairs(unit1_nid, unit2_nid);
  if (pairs.empty()) return nullptr;
  // Only the first pair the database gives for these units is searched, and its first entry for
  // the rank is used.
  for (const SupportRankRequirement& entry : pairs.front()->requirements)
    if (entry.support_rank == rank) return &entry;
  return nullptr;
}

SupportEffect SupportController::get_bonus(const UnitObject& unit1, const UnitObject& unit2, std::string_view rank) {
  SupportEffect effect;
  const Affinity* affinity1 = unit1.affinity ? db().affinities.get(*unit1.affinity) : nullptr;
  const Affinity* affinity2 = unit2.affinity ? db().affinities.get(*unit2.affinity) : nullptr;
  // Both affinities are required whatever the method, even one that reads a single side. Without
  // them the effect stays empty, and the pair's own bonus is not added either.
  if (!affinity1 || !affinity2) {
    const UnitObject& lacking = affinity1 ? unit2 : unit1;
    QV_ERROR("{} is not a valid affinity", lacking.affinity.value_or("None"));
    return effect;
  }
  // "Own" is unit1's side, so swapping the units can change the result for the personal and
  // partner methods.
  const SupportRankBonus* own = affinity_entry(*affinity1, rank);
  const SupportRankBonus* partner = affinity_entry(*affinity2, rank);
  const std::string method = bonus_method();
  if (method == "Use Personal Affinity Bonus") {
    if (own) effect.add_effect(own->effects());
  } else if (method == "Use Partner's Affinity Bonus") {
    if (partner) effect.add_effect(partner->effects());
  } else if (method == "Use Average of Affinity Bonuses") {
    // Average and sum need an entry for the rank on both sides; if one is missing, neither side
    // contributes.
    if (own && partner) {
      effect.add_effect(own->effects(), 0.5);
      effect.add_effect(partner->effects(), 0.5);
    }
  } else if (method == "Use Sum of Affinity Bonuses") {
    if (own && partner) {
      effect.add_effect(own->effects());
      effect.add_effect(partner->effects());
    }
  }
  // Added in full on top of the affinity part, whichever method was chosen.
  if (const SupportRankRequirement* specific = get_specific_bonus(unit1.nid, unit2.nid, rank))
    effect.add_effect(specific->effects());
  return effect;
}

std::optional<std::pair<std::string, std::string>> SupportController::find_supportable_pair(
    std::string_view unit1_nid, std::string_view unit2_nid) const {
  // Candidates are tried in the order the database gives them, and the first held pair with a
  // viewable rank is returned as its nid and that rank.
  for (const SupportPairPrefab* prefab : db().support_pairs.get_pairs(unit1_nid, unit2_nid)) {
    const SupportPair* pair = get_pair(prefab->nid());
    if (!pair) continue;
    if (std::optional<std::string> rank = pair->viewable_rank(*this)) return std::pair{pair->nid, *rank};
  }
  return std::nullopt;
}

void SupportController::lock_on_death(const UnitObject& unit) {
  // get_pairs returns its own vector, so the loop does not walk pairs_ while the changes are
  // applied.
  for (const SupportPair* pair : get_pairs(unit.nid)) support_changes().lock_all_ranks(pair->nid);
}

Value SupportController::save() const {
  Value list = Value::list();
  for (const auto& pair : pairs_) list.push_back(pair->save());
  return list;
}

void SupportController::restore(const Value& saved) {
  pairs_.clear();
  if (!saved.is_sequence()) return;
  for (const Value& entry : saved.items()) {
    try {
      // The entry is read in full before the duplicate check, since the nid is known only then.
      // The first pair with a given nid is kept and later ones are dropped silently.
      auto pair = std::make_unique<SupportPair>(SupportPair::restore(entry));
      if (get_pair(pair->nid)) continue;
      pairs_.push_back(std::move(pair));
    } catch (const std::exception& error) {
      QV_WARNING("Save supports: a support pair cannot be read and is skipped: {}", error.what());
    }
  }
}

}  // namespace qv
