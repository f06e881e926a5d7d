#pragma once
// Lifting units off tiles whose terrain is about to change, and setting
// them down again once it has: leaving and arriving take off and give back
// the terrain and region statuses, auras and threat-grid entries, so the
// units follow the new terrain.

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "utilities/types.h"

namespace qv {

class GameState;
class UnitObject;

using LiftedUnits = std::vector<std::pair<std::shared_ptr<UnitObject>, Point>>;

// Every registered unit standing on one of the tiles leaves the map, in
// registry order; answers each with its tile.
LiftedUnits lift_units_on(GameState& game, const std::set<Point>& tiles);
// Each lifted unit arrives back at its tile.
void set_down(GameState& game, const LiftedUnits& lifted);

}  // namespace qv
