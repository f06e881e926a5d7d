#pragma once
// movement_funcs: the movement rules every movement-related part shares
// (path searches, tile-by-tile movement, free roam, placing abilities):
// which movement group a unit moves as, what a tile costs it, whether it
// may stand on or pass a tile, whether an interrupting region stops it, and
// what a terrain does to a unit stepping onto it.
//
// A tile is traversable for a unit when its cost is at most the unit's
// movement stat, weakly traversable when at most 5 or at most that stat.
// A movement group or movement type that the cost table lacks costs 1,
// with one warning per board naming it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "utilities/types.h"

namespace qv {

class UnitObject;
struct RegionObject;

namespace movement_funcs {

// The cost beyond which a tile is only weakly traversable.
inline constexpr int weak_traversal_cost = 5;

// The `movement_type` skill hook's answer, else the unit's class's group.
std::string get_movement_group(UnitObject& unit);
// The tile's entry cost for the unit (no unit: the first class's group) on
// the current map: 1 with an empty terrain catalog or for a terrain
// without a movement type.
int get_mcost(UnitObject* unit, Point pos);
bool check_traversable(UnitObject& unit, Point pos);
bool check_weakly_traversable(UnitObject& unit, Point pos);
// Inside the bounds and at most 5 for the first class's group.
bool check_simple_traversable(Point pos);

struct StepOptions {
  bool is_final_pos = true;
  bool event = false;
};
// Whether a walking unit may step onto `new_position`: not while an
// interrupting region holds it on an otherwise empty tile; always for an
// event; with `pass_through`, anywhere but an occupied final tile; else
// onto an empty or allied tile.
bool check_position(UnitObject& unit, Point new_position, StepOptions options = {});
// The level's regions, in order, that stop the unit on its tile: they
// contain it, interrupt moves and their condition holds for the unit (the
// local `region` bound to the region). A condition that fails is logged
// with the region, its text and the message, and counts as false.
std::vector<std::shared_ptr<RegionObject>> check_region_interrupt(UnitObject& unit);
// Applies the entered tile's terrain effects: the terrain's status skill
// record (found as for get_mcost), unless the unit's skills ignore it, runs
// its components' `terrain_move_effect`. Nothing for a terrain without a
// status or a status that is no skill.
void handle_terrain_traversal(UnitObject& unit, Point next_position, bool is_final_pos);

}  // namespace movement_funcs
}  // namespace qv
