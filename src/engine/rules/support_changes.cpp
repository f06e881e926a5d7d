#include "engine/rules/support_changes.h"

#include <algorithm>

#include "engine/game/game_state.h"
#include "engine/game/persistent_records.h"
#include "engine/rules/support_controller.h"
#include "utilities/logging.h"

namespace qv {
namespace {

std::shared_ptr<SupportChanges>& installed() {
  static std::shared_ptr<SupportChanges> changes = std::make_shared<DirectSupportChanges>();
  return changes;
}

// The game's pair of that nid, made when missing; null, logged, when the
// game keeps no supports or the database has no such pair.
SupportPair* pair_to_change(const std::string& pair_nid) {
  if (!game().supports) return nullptr;
  SupportPair* pair = game().supports->create_pair(pair_nid);
  if (!pair) QV_WARNING("No support pair {} in the database; nothing changes", pair_nid);
  return pair;
}

}  // namespace

void DirectSupportChanges::increment_points(const std::string& pair_nid, int points) {
  if (SupportPair* pair = pair_to_change(pair_nid)) pair->increment_points(points);
}

void DirectSupportChanges::unlock_rank(const std::string& pair_nid, const std::string& rank) {
  SupportPair* pair = pair_to_change(pair_nid);
  if (!pair) return;
  RECORDS().unlock_support_rank(pair_nid, rank);
  std::erase(pair->locked_ranks, rank);
  if (std::find(pair->unlocked_ranks.begin(), pair->unlocked_ranks.end(), rank) == pair->unlocked_ranks.end())
    pair->unlocked_ranks.push_back(rank);
}

void DirectSupportChanges::lock_all_ranks(const std::string& pair_nid) {
  SupportPair* pair = game().supports ? game().supports->get_pair(pair_nid) : nullptr;
  if (!pair) return;
  pair->locked_ranks.insert(pair->locked_ranks.end(), pair->unlocked_ranks.begin(), pair->unlocked_ranks.end());
  pair->unlocked_ranks.clear();
}

void install_support_changes(std::shared_ptr<SupportChanges> changes) {
  installed() = changes ? std::move(changes) : std::make_shared<DirectSupportChanges>();
}

SupportChanges& support_changes() { return *installed(); }

}  // namespace qv
