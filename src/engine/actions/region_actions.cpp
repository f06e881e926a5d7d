/*
 * Changes the board's playable rectangle and the level's regions, and takes those changes back.
 * AddRegion and RemoveRegion branch on the region's type and keep the nested actions they build in
 * `subactions`, so their reverse undoes those same ones. Around a change to a terrain region the
 * order is fixed: lift the units, change the level's list, then settle the tiles and put the units
 * down. The region-by-position cache is cleared whenever the list changes. The fog and vision
 * actions share one template, used nested here and directly by `mark_level_sight_regions`.
 */
#include "engine/actions/region_actions.h"

#include <algorithm>
#include <set>

#include "engine/actions/skill_actions.h"
#include "engine/actions/unit_lifting.h"
#include "engine/board/game_board.h"
#include "engine/game/controllers/threat_boundary.h"
#include "engine/game/game_state.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// Matches by nid, so a different object carrying the same nid counts as held too.
bool level_holds(GameState& game, const std::string& nid) {
  const LevelObject* level = game.level();
  return level && level->get_region(nid) != nullptr;
}

std::set<Point> tiles_of(const RegionObject& region) {
  const std::vector<Point> tiles = region.get_all_positions();
  return {tiles.begin(), tiles.end()};
}

// The units standing on the tiles of a terrain region leave the map, so
// they can be put back under the terrain that will be in force.
LiftedUnits lift_if_terrain(GameState& game, const RegionObject& region) {
  // Other kinds give an empty result, which `settle_if_terrain` never looks at because it makes
  // the same type test.
  if (region.region_type != RegionType::TERRAIN) return {};
  return lift_units_on(game, tiles_of(region));
}

// A terrain region's tiles take their new movement costs and opacity, the
// threat grids follow, and the lifted units arrive back.
void settle_if_terrain(GameState& game, const RegionObject& region, const LiftedUnits& lifted) {
  if (region.region_type != RegionType::TERRAIN) return;
  GameState& g = game;
  // The caller must have changed the level's list by now. Tiles are reset before `set_down`, so
  // the units arrive under the new terrain and not the old one.
  if (g.board && g.tilemap())
    for (const Point pos : region.get_all_positions()) g.board->reset_pos(*g.tilemap(), pos);
  if (g.boundary) g.boundary->reset();
  set_down(game, lifted);
}

// The registered units standing inside the region, in registry order.
std::vector<std::shared_ptr<UnitObject>> units_inside(GameState& game, const RegionObject& region) {
  // Collected into a list of its own before a caller gives or takes a skill; units without a
  // position are skipped.
  std::vector<std::shared_ptr<UnitObject>> inside;
  for (const auto& unit : game.units())
    if (unit->position && region.contains(*unit->position)) inside.push_back(unit);
  return inside;
}

}  // namespace

// --- Bounds ---

SetGameBoardBounds::SetGameBoardBounds(const GameState& game, BoardBoundsTuple bounds) : new_bounds(bounds) {
  // The old bounds are read at construction, not on apply, so build the action while the bounds to
  // return to are still in force.
  if (const GameBoard* board = game.board.get()) {
    const Bounds& b = board->bounds();
    old_bounds = {b.left, b.top, b.right, b.bottom};
  }
}

namespace {
void set_board_bounds(GameState& game, const BoardBoundsTuple& bounds) {
  GameBoard* board = game.board.get();
  if (!board) return;
  const auto [min_x, min_y, max_x, max_y] = bounds;
  board->set_bounds(min_x, min_y, max_x, max_y);
}
}  // namespace

void SetGameBoardBounds::on_apply(GameState& game) { set_board_bounds(game, new_bounds); }
void SetGameBoardBounds::on_reverse(GameState& game) { set_board_bounds(game, old_bounds); }

// --- Adding and removing regions ---

AddRegion::AddRegion(std::shared_ptr<RegionObject> region) : region(std::move(region)) {}

void AddRegion::on_apply(GameState& game) {
  // A repeated apply builds its sub-actions afresh; leftovers would be reversed a second time.
  subactions.clear();
  GameState& g = game;
  LevelObject* level = g.level();
  if (!region || !level) return;
  if (level_holds(game, region->nid)) {
    QV_WARNING("AddRegion Action: RegionObject with nid {} already in level", region->nid);
    return;
  }
  // Has to come before the region joins the list, so the units leave under the terrain they were
  // standing on.
  const LiftedUnits lifted = lift_if_terrain(game, *region);
  g.get_region_under_pos.cache_clear();
  level->regions.push_back(region);
  // Reversing an add leaves the registry entry in place, so a region added again may already be
  // registered.
  if (!g.get_region(region->nid)) g.register_region(region);
  did_add = true;
  switch (region->region_type) {
    case RegionType::STATUS:
      // Only non-null results are kept for the reverse. No `apply` is called on them here, unlike
      // the fog and vision actions below.
      for (const auto& unit : units_inside(game, *region))
        if (auto added = g.add_region_status(*unit, *region)) subactions.push_back(std::move(added));
      break;
    case RegionType::TERRAIN:
      settle_if_terrain(game, *region, lifted);
      break;
    case RegionType::FOG:
      subactions.push_back(std::make_shared<AddFogRegion>(region));
      subactions.back()->apply(game);
      break;
    case RegionType::VISION:
      subactions.push_back(std::make_shared<AddVisionRegion>(region));
      subactions.back()->apply(game);
      break;
    default:
      break;
  }
}

// Runs only after an add that went through. The sub-actions are reversed while the region is still
// in the level's list, and the region leaves the list before the terrain settles.
void AddRegion::on_reverse(GameState& game) {
  if (!did_add || !region) return;
  GameState& g = game;
  const LiftedUnits lifted = lift_if_terrain(game, *region);
  for (const auto& sub : subactions) sub->reverse(game);
  g.get_region_under_pos.cache_clear();
  // Compares shared pointers, so just this object is taken out, not another one with an equal nid.
  if (LevelObject* level = g.level()) std::erase(level->regions, region);
  settle_if_terrain(game, *region, lifted);
}

RemoveRegion::RemoveRegion(std::shared_ptr<RegionObject> region) : region(std::move(region)) {}

void RemoveRegion::on_apply(GameState& game) {
  subactions.clear();
  GameState& g = game;
  LevelObject* level = g.level();
  if (!region || !level || !level_holds(game, region->nid)) {
    QV_ERROR("RemoveRegion Action: Could not find region with nid {}", region ? region->nid : NID("None"));
    return;
  }
  // This switch only builds the sub-actions; they are applied together further down, after the
  // lift and before the region leaves the list.
  switch (region->region_type) {
    case RegionType::STATUS:
      // One removal for each unit inside at this moment. The region's nid and REGION name the
      // source of the skill; a region without a sub nid passes an empty skill nid.
      for (const auto& unit : units_inside(game, *region))
        subactions.push_back(std::make_shared<RemoveSkill>(unit, region->sub_nid.value_or(NID()), -1,
                                                           Value(region->nid), SourceType::REGION));
      break;
    case RegionType::FOG:
      subactions.push_back(std::make_shared<RemoveFogRegion>(region));
      break;
    case RegionType::VISION:
      subactions.push_back(std::make_shared<RemoveVisionRegion>(region));
      break;
    default:
      break;
  }
  const LiftedUnits lifted = lift_if_terrain(game, *region);
  for (const auto& sub : subactions) sub->apply(game);
  g.get_region_under_pos.cache_clear();
  std::erase(level->regions, region);
  did_remove = true;
  settle_if_terrain(game, *region, lifted);
}

void RemoveRegion::on_reverse(GameState& game) {
  if (!did_remove || !region) return;
  GameState& g = game;
  const LiftedUnits lifted = lift_if_terrain(game, *region);
  // The region is back in the list and the registry before the sub-actions are reversed, the
  // mirror of apply, where they ran while it was still listed.
  g.get_region_under_pos.cache_clear();
  if (LevelObject* level = g.level()) level->regions.push_back(region);
  if (!g.get_region(region->nid)) g.register_region(region);
  for (const auto& sub : subactions) sub->reverse(game);
  settle_if_terrain(game, *region, lifted);
}

// --- Region fields ---

ChangeRegionCondition::ChangeRegionCondition(std::shared_ptr<RegionObject> region, std::string condition)
    : region(std::move(region)), new_condition(std::move(condition)) {
  // `this->` is needed: the parameter hides the member of the same name and has already been moved
  // from.
  if (this->region) old_condition = this->region->condition;
}

void ChangeRegionCondition::on_apply(GameState& game) {
  if (region) region->condition = new_condition;
}
void ChangeRegionCondition::on_reverse(GameState& game) {
  if (region) region->condition = old_condition;
}

// Apply passes -1 and reverse +1, so 3 turns become 2 and then 3 again. The test is for a missing
// count, not for zero, and the result is not clamped: 0 becomes -1. Expired regions are not
// removed here.
void DecrementTimeRegion::step(int turns) {
  if (!region) return;
  if (!region->time_left) {
    QV_WARNING("DecrementTimeRegion: region {} has no time left to count", region->nid);
    return;
  }
  *region->time_left += turns;
}

// --- Fog and vision ---

template <typename Derived, bool Fog, bool Adds>
void RegionSightAction<Derived, Fog, Adds>::mark(GameState& game, bool add) const {
  // `Fog` picks the kind of mark at compile time, `add` the direction at run time. Applying
  // RemoveFogRegion passes false and removes the marks; reversing it passes true and adds them
  // again.
  GameState& g = game;
  if (!region || !g.board) return;
  if constexpr (Fog) {
    if (add) g.board->add_fog_region(*region);
    else g.board->remove_fog_region(*region);
  } else {
    if (add) g.board->add_vision_region(*region);
    else g.board->remove_vision_region(*region);
  }
  if (g.boundary) g.boundary->reset_fog_of_war();
}

// `mark` is defined in this source file and not in the header, so these instantiations are what
// lets other files link the four classes. A further class built on the template needs its own line
// here.
template class RegionSightAction<AddFogRegion, true, true>;
template class RegionSightAction<RemoveFogRegion, true, false>;
template class RegionSightAction<AddVisionRegion, false, true>;
template class RegionSightAction<RemoveVisionRegion, false, false>;

void mark_level_sight_regions(GameState& game) {
  const LevelObject* level = game.level();
  if (!level) return;
  for (const auto& region : level->regions) {
    // Each action is a temporary dropped after `execute`, so no later reverse can reach it.
    // Regions of other kinds are passed over.
    if (region->region_type == RegionType::FOG) AddFogRegion(region).execute(game);
    else if (region->region_type == RegionType::VISION) AddVisionRegion(region).execute(game);
  }
}

}  // namespace qv
