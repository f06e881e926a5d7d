#pragma once
// Taking a level's units off its map while something else takes the
// screen: a tilemap swap, or the overworld shown behind a cutscene. The
// units leave directly and outside the action log, and their tiles are
// remembered so that a later return can put them back.

#include "utilities/value.h"

namespace qv {

class GameState;

// Every unit standing on the map leaves it; answers unit nid -> (x, y).
Value take_units_off_map(GameState& game);

}  // namespace qv
