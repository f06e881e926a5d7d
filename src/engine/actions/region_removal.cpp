/*
 * Takes a region out of the level's list and the game's registry, and puts it back in both on
 * reverse. Apply saves the list index that reverse inserts at, and both clear the position cache
 * after their changes.
 */
#include "engine/actions/region_removal.h"

#include <algorithm>

#include "engine/actions/action_registry.h"
#include "engine/game/game_state.h"
#include "utilities/logging.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"

namespace qv {

RemoveRegion::RemoveRegion(std::shared_ptr<RegionObject> region) : region(std::move(region)) {}

void RemoveRegion::on_apply() {
  if (!region) {
    QV_ERROR("RemoveRegion: no region to remove");
    return;
  }
  GameState& g = game();
  // Forgets the index of an earlier apply, so a region found in no list is not inserted on
  // reverse.
  level_index = -1;
  if (LevelObject* level = g.level()) {
    auto& regions = level->regions;
    const auto found = std::find(regions.begin(), regions.end(), region);
    if (found != regions.end()) {
      level_index = found - regions.begin();
      regions.erase(found);
    }
  }
  g.region_registry().erase(region->nid);
  g.get_region_under_pos.cache_clear();
}

void RemoveRegion::on_reverse() {
  if (!region) return;
  GameState& g = game();
  if (LevelObject* level = g.level(); level && level_index >= 0) {
    auto& regions = level->regions;
    // Clamped to the present size: index 3 in a list of 2 inserts at 2, the end.
    const auto at = std::min<std::size_t>(static_cast<std::size_t>(level_index), regions.size());
    regions.insert(regions.begin() + static_cast<std::ptrdiff_t>(at), region);
  }
  g.register_region(region);
  g.get_region_under_pos.cache_clear();
}

void register_region_removal_action(ActionRegistry& registry) { registry.add<RemoveRegion>(); }

}  // namespace qv
