/*
 * Answers what a tile costs a unit and whether the unit may enter it, from the current board,
 * tilemap and database. The cost runs from the unit's movement group and the terrain's movement
 * type into the cost table, and the traversable checks compare it with a limit after a bounds
 * test. Stepping is judged apart from cost, by regions and occupants, so a caller that needs both
 * must ask both. Without a board the checks refuse, while a cost query without a tilemap still
 * answers the default.
 */
#include "engine/board/movement_rules.h"

#include "data/database/database.h"
#include "engine/board/game_board.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/conditions.h"
#include "utilities/logging.h"
#include <exception>

namespace qv::movement_funcs {
namespace {

std::string first_class_group() { return db().classes.empty() ? std::string() : db().classes[0].movement_group; }

// The cost for a group and terrain on the cost table; 1 (warned once per
// board) for a name the table lacks.
int table_cost(const std::string& group, const std::string& mtype) {
  const McostGrid& table = db().mcost;
  const auto column = table.unit_type_index(group);
  const auto row = table.terrain_type_index(mtype);
  if (column && row) return table.cost(*column, *row);
  if (GameBoard* board = game().board.get()) {
    // Group and terrain type are reported separately, since both names may be missing at once.
    // Without a board there is nowhere to record the warning and the default is returned silently.
    if (!column) board->warned_missing_cost(group);
    if (!row) board->warned_missing_cost(mtype);
  }
  return McostGrid::default_value;
}

}  // namespace

std::string get_movement_group(UnitObject& unit) {
  if (std::optional<NID> group = skill_system::movement_type(unit)) return *group;
  const Klass* klass = unit.klass ? db().classes.get(*unit.klass) : nullptr;
  return klass ? klass->movement_group : std::string();
}

int get_mcost(UnitObject* unit, Point pos) {
  const TileMapObject* tilemap = game().tilemap();
  if (db().terrain.empty() || !tilemap) return McostGrid::default_value;
  const Terrain* terrain = game().get_terrain(*tilemap, pos);
  if (!terrain || !terrain->mtype) return McostGrid::default_value;
  // The group is looked up only after the terrain is known to have a movement type, so the skill
  // hook is not asked for tiles that cost the default anyway.
  const std::string group = unit ? get_movement_group(*unit) : first_class_group();
  return table_cost(group, *terrain->mtype);
}

bool check_traversable(UnitObject& unit, Point pos) {
  const GameBoard* board = game().board.get();
  return board && board->check_bounds(pos) && get_mcost(&unit, pos) <= unit.get_movement();
}

bool check_weakly_traversable(UnitObject& unit, Point pos) {
  const GameBoard* board = game().board.get();
  if (!board || !board->check_bounds(pos)) return false;
  const int cost = get_mcost(&unit, pos);
  // Either limit is enough: a cost of 5 passes for a unit with movement 3, and a cost of 7 passes
  // for one with movement 8.
  return cost <= weak_traversal_cost || cost <= unit.get_movement();
}

bool check_simple_traversable(Point pos) {
  const GameBoard* board = game().board.get();
  return board && board->check_bounds(pos) && get_mcost(nullptr, pos) <= weak_traversal_cost;
}

bool check_position(UnitObject& unit, Point new_position, StepOptions options) {
  const GameBoard* board = game().board.get();
  if (!board) return false;
  // The region is tested on the tile the unit stands on, not on `new_position`. This comes before
  // the event shortcut, so a region that stops the unit also stops an event step.
  if (!board->get_unit(unit.position) && !check_region_interrupt(unit).empty()) return false;
  if (options.event) return true;
  if (skill_system::pass_through(unit)) return !(options.is_final_pos && board->get_unit(new_position));
  const std::optional<NID> occupant = board->get_team(new_position);
  return !occupant || db().teams.is_allied(unit.team, *occupant);
}

std::vector<std::shared_ptr<RegionObject>> check_region_interrupt(UnitObject& unit) {
  std::vector<std::shared_ptr<RegionObject>> stopping;
  const LevelObject* level = game().level();
  if (!level || !unit.position) return stopping;
  for (const auto& region : level->regions) {
    if (!region->interrupt_move || !region->contains(*unit.position)) continue;
    ConditionArgs args;
    args.unit1 = game().get_unit(unit.nid);
    args.position = unit.position;
    args.local_args = Value::dict({{"region", Value::make_object("RegionObject", Value(region->nid))}});
    // Each condition has its own try block, so one that throws does not keep the later regions
    // from being tested.
    try {
      if (conditions::evaluate(region->condition, args).truthy()) stopping.push_back(region);
    } catch (const std::exception& error) {  // ScriptError, or a value the bridge cannot pass
      QV_ERROR("Region {}: the condition \"{}\" failed and counts as false: {}", region->nid, region->condition,
               error.what());
    }
  }
  return stopping;
}

void handle_terrain_traversal(UnitObject& unit, Point next_position, bool is_final_pos) {
  const TileMapObject* tilemap = game().tilemap();
  if (!tilemap) return;
  const Terrain* terrain = game().get_terrain(*tilemap, next_position);
  if (!terrain || !terrain->status) return;
  const SkillPrefab* effect = db().skills.get(*terrain->status);
  if (!effect || skill_system::ignore_terrain_traversal(unit, effect)) return;
  skill_system::terrain_move_effect(*effect, unit, next_position, is_final_pos);
}

}  // namespace qv::movement_funcs
