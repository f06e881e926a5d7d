#pragma once
// SupportChanges: how point gains, rank unlocks and the locking of a dead
// unit's ranks reach the game's support pairs. The reversible support
// actions take these calls once they exist; until then the stand-in below
// applies each change directly (making the pair when it is missing).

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

// Applies every change at once on game().supports.
class DirectSupportChanges final : public SupportChanges {
 public:
  void increment_points(const std::string& pair_nid, int points) override;
  void unlock_rank(const std::string& pair_nid, const std::string& rank) override;
  void lock_all_ranks(const std::string& pair_nid) override;
};

// Null puts back the direct stand-in.
void install_support_changes(std::shared_ptr<SupportChanges> changes);
SupportChanges& support_changes();

}  // namespace qv
