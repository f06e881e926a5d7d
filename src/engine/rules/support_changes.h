#pragma once
// SupportChanges: how point gains, rank unlocks and the locking of a dead
// unit's ranks reach the game's support pairs. The installed one applies
// each change as a logged support action (IncrementSupportPoints,
// UnlockSupportRank, LockAllSupportRanks) through the action runner, so
// the turnwheel takes them back; each makes the pair when it is missing.

#include <memory>
#include <string>

namespace qv {

class SupportChanges {
 public:
  virtual ~SupportChanges() = default;
  virtual void increment_points(const std::string& pair_nid, int points) = 0;
  // Also remembered in the cross-save records.
  virtual void unlock_rank(const std::string& pair_nid, const std::string& rank) = 0;
  virtual void lock_all_ranks(const std::string& pair_nid) = 0;
};

// Applies every change as a support action through the runner.
class LoggedSupportChanges final : public SupportChanges {
 public:
  void increment_points(const std::string& pair_nid, int points) override;
  void unlock_rank(const std::string& pair_nid, const std::string& rank) override;
  void lock_all_ranks(const std::string& pair_nid) override;
};

// Null puts back the logged changes.
void install_support_changes(std::shared_ptr<SupportChanges> changes);
SupportChanges& support_changes();

}  // namespace qv
