#pragma once
// SupportPair: the run-time bond of two units that the database pairs
// (SupportPairPrefab of the same nid, "<unit1> | <unit2>"): the points
// earned, the ranks reached but not yet seen (locked) and those seen
// (unlocked; the last is the current rank), and what was gained this
// chapter.

#include <optional>
#include <string>
#include <vector>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

class SupportController;
struct SupportPairPrefab;

class SupportPair {
 public:
  explicit SupportPair(std::string nid);

  // Adds the points one by one while the pair has no locked rank and the
  // chapter limits allow; a rank whose requirement is reached is locked
  // and stops the gain. Points not added are lost.
  void increment_points(int inc);
  // Zeroes the chapter counters.
  void reset();
  // The first locked rank whose conversation may be seen now (within the
  // limits, its gate open), or nothing.
  std::optional<std::string> viewable_rank(const SupportController& supports) const;
  bool can_support(const SupportController& supports) const { return viewable_rank(supports).has_value(); }

  // The database pair of this nid, or null.
  const SupportPairPrefab* prefab() const;

  // {nid, points, locked_ranks, unlocked_ranks, points_gained_this_chapter,
  // ranks_gained_this_chapter}.
  Value save() const;
  // Throws RecordError for a saved form without a nid.
  static SupportPair restore(const Value& saved);

  std::string nid;
  NID unit1;
  NID unit2;
  int points = 0;
  std::vector<std::string> locked_ranks;
  std::vector<std::string> unlocked_ranks;
  int points_gained_this_chapter = 0;
  int ranks_gained_this_chapter = 0;
};

}  // namespace qv
