/*
 * Routes support changes through one replaceable object held in the model seams. The default
 * object checks that the pair can be used, then wraps the change in an action and hands it to the
 * action runner.
 */
#include "engine/rules/support_changes.h"

#include "engine/actions/action_runner.h"
#include "engine/actions/record_actions.h"
#include "engine/game/game_state.h"
#include "engine/game/model_seams.h"
#include "engine/rules/support_controller.h"
#include "utilities/logging.h"

namespace qv {
namespace {

std::shared_ptr<SupportChanges>& installed() {
  // Returned by reference so that install_support_changes can replace the slot itself. The default
  // is made on first use, hence callers never meet a null.
  std::shared_ptr<SupportChanges>& changes = model_seams().support_changes;
  if (!changes) changes = std::make_shared<LoggedSupportChanges>();
  return changes;
}

// Whether the game keeps supports and the database has the pair; logs
// when it has not.
bool pair_exists(const std::string& pair_nid) {
  if (!game().supports) return false;
  // This also makes the pair when the controller does not hold it yet, so the action that follows
  // finds one.
  if (game().supports->create_pair(pair_nid)) return true;
  QV_WARNING("No support pair {} in the database; nothing changes", pair_nid);
  return false;
}

}  // namespace

void LoggedSupportChanges::increment_points(const std::string& pair_nid, int points) {
  if (pair_exists(pair_nid)) action::apply(std::make_shared<IncrementSupportPoints>(game(), pair_nid, points));
}

void LoggedSupportChanges::unlock_rank(const std::string& pair_nid, const std::string& rank) {
  if (pair_exists(pair_nid)) action::apply(std::make_shared<UnlockSupportRank>(game(), pair_nid, rank));
}

void LoggedSupportChanges::lock_all_ranks(const std::string& pair_nid) {
  // Uses get_pair, not create_pair: a pair that is not held has no ranks to lock and is not made
  // for it.
  if (game().supports && game().supports->get_pair(pair_nid))
    action::apply(std::make_shared<LockAllSupportRanks>(game(), pair_nid));
}

void install_support_changes(std::shared_ptr<SupportChanges> changes) {
  installed() = changes ? std::move(changes) : std::make_shared<LoggedSupportChanges>();
}

SupportChanges& support_changes() { return *installed(); }

}  // namespace qv
