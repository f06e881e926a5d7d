/*
 * Turns points into support ranks for one pair and picks the rank whose conversation can be seen
 * next. Points push a rank into locked_ranks, and while that list holds anything no more points
 * are taken, so gaining pauses until the list is emptied. The limits on ranks and allies are asked
 * of the controller passed in, while the pair itself holds the counters for the chapter. A saved
 * pair is read back through the constructor, which works out both units from the nid.
 */
#include "engine/rules/support_pair.h"

#include <algorithm>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/rules/support_controller.h"
#include "utilities/record_error.h"

namespace qv {
namespace {

constexpr std::string_view kSeparator = " | ";

Value text_list(const std::vector<std::string>& items) {
  Value list = Value::list();
  for (const std::string& item : items) list.push_back(Value(item));
  return list;
}

// Anything but a sequence reads as an empty list, and items that are no strings are dropped. The
// order is kept, because viewable_rank tries the locked ranks from first to last.
std::vector<std::string> read_text_list(const Value* stored) {
  std::vector<std::string> out;
  if (!stored || !stored->is_sequence()) return out;
  for (const Value& item : stored->items())
    if (item.is_string()) out.push_back(item.as_string());
  return out;
}

// A missing value or one that is no number reads as 0; a fraction is cut off, so 2.9 reads as 2.
int read_whole(const Value* stored) {
  return stored && stored->is_number() ? static_cast<int>(stored->as_number()) : 0;
}

}  // namespace

SupportPair::SupportPair(std::string nid_) : nid(std::move(nid_)) {
  // Splits at the first separator: "A | B" gives "A" and "B". Without a separator the whole nid
  // becomes unit1 and unit2 stays empty.
  const std::size_t split = nid.find(kSeparator);
  unit1 = nid.substr(0, split);
  unit2 = split == std::string::npos ? std::string() : nid.substr(split + kSeparator.size());
}

const SupportPairPrefab* SupportPair::prefab() const { return db().support_pairs.get(nid); }

void SupportPair::increment_points(int inc) {
  const int point_limit = support_constant("point_limit_per_chapter");
  const int rank_limit = support_constant("rank_limit_per_chapter");
  const SupportPairPrefab* pair = prefab();
  // The limits are tested before each single point, and 0 means no limit. With 8 points, a
  // requirement of 10 and inc 5, the second step locks the rank at 10 points and the other three
  // are dropped.
  while (inc > 0 && locked_ranks.empty() && (point_limit == 0 || points_gained_this_chapter < point_limit) &&
         (rank_limit == 0 || ranks_gained_this_chapter < rank_limit)) {
    if (pair) {
      const auto& requirements = pair->requirements;
      for (std::size_t i = requirements.size(); i-- > 0;) {
        const auto& entry = requirements[i];
        // True only on the step that crosses the requirement, so a rank already passed is not
        // locked again. Entries with equal requirements lock in the same step, the last one first.
        if (points < entry.requirement && entry.requirement <= points + 1) {
          ++ranks_gained_this_chapter;
          locked_ranks.push_back(entry.support_rank.value_or(""));
        }
      }
    }
    --inc;
    ++points;
    ++points_gained_this_chapter;
  }
}

void SupportPair::reset() {
  points_gained_this_chapter = 0;
  ranks_gained_this_chapter = 0;
}

std::optional<std::string> SupportPair::viewable_rank(const SupportController& supports) const {
  if (locked_ranks.empty() || !supports.check_rank_limit(*this) || !supports.check_ally_limit(*this))
    return std::nullopt;
  const SupportPairPrefab* pair = prefab();
  if (!pair) return std::nullopt;
  const std::optional<std::string> highest = highest_support_rank();
  for (const std::string& rank : locked_ranks) {
    // The highest rank has a limit of its own, so it is passed over here while lower locked ranks
    // can still be found.
    if (rank == highest && !supports.check_highest_rank_limit(*this)) continue;
    for (const auto& entry : pair->requirements) {
      if (entry.support_rank != rank) continue;
      if (entry.gate.empty() || game().game_vars.get(entry.gate).truthy()) return rank;
    }
  }
  return std::nullopt;
}

// The two units are not written, since the nid already holds both.
Value SupportPair::save() const {
  return Value::dict({{Value("nid"), Value(nid)},
                      {Value("points"), Value(static_cast<std::int64_t>(points))},
                      {Value("locked_ranks"), text_list(locked_ranks)},
                      {Value("unlocked_ranks"), text_list(unlocked_ranks)},
                      {Value("points_gained_this_chapter"), Value(static_cast<std::int64_t>(points_gained_this_chapter))},
                      {Value("ranks_gained_this_chapter"), Value(static_cast<std::int64_t>(ranks_gained_this_chapter))}});
}

SupportPair SupportPair::restore(const Value& saved) {
  const Value* nid = saved.is_dict() ? saved.find("nid") : nullptr;
  if (!nid || !nid->is_string()) throw RecordError("a support pair without a nid");
  SupportPair pair(nid->as_string());
  pair.points = read_whole(saved.find("points"));
  pair.locked_ranks = read_text_list(saved.find("locked_ranks"));
  pair.unlocked_ranks = read_text_list(saved.find("unlocked_ranks"));
  pair.points_gained_this_chapter = read_whole(saved.find("points_gained_this_chapter"));
  pair.ranks_gained_this_chapter = read_whole(saved.find("ranks_gained_this_chapter"));
  return pair;
}

}  // namespace qv
