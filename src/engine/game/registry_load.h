#pragma once
// What a load does to the registries once every item and skill of the save
// is restored into them.

namespace qv {

class GameRegistries;

// New items (skills) continue after the highest uid registered, or start
// again at 100 when none is; logs "Setting next item uid: %d" and "Setting
// next skill uid: %d".
void set_next_uids(const GameRegistries& registries);

// Rebuilds the links that saves keep as uids, in registry order: each
// item's sub-items (whose components then answer to the item, and whose
// parent it becomes) and its command item (whose components answer to the
// item too); each skill's child skill and the child's parent. A uid the
// registries lack is logged and skipped.
void link_restored_objects(GameRegistries& registries);

}  // namespace qv
