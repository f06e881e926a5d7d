#pragma once
// RemoveRegion: takes a region off the current level and out of the game's
// region registry; reverse puts it back at its old place in the level.
// Waiting on an only-once region uses it to spend the region.

#include <cstdint>
#include <memory>

#include "engine/actions/action_fields.h"

namespace qv {

class ActionRegistry;

class RemoveRegion final : public ActionClass<RemoveRegion> {
 public:
  static constexpr std::string_view name = "RemoveRegion";
  using ActionClass::ActionClass;
  explicit RemoveRegion(std::shared_ptr<RegionObject> region);

  std::shared_ptr<RegionObject> region;
  // The region's index in the level's list when it was taken off; -1 while
  // it was in none.
  std::int64_t level_index = -1;
  QV_ACTION_FIELDS(QV_FIELD(region), QV_FIELD(level_index))

 protected:
  void on_apply() override;
  void on_reverse() override;
};

void register_region_removal_action(ActionRegistry& registry);

}  // namespace qv
