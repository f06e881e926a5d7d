#pragma once
// What the preparation screens share: the Required units put on the
// formation when preparation opens, and the money box of the management
// screens.

namespace qv {

class GameState;
class Surface;

// Each living party unit tagged "Required" that is off the map takes the
// next open formation tile (its ArriveOnMap applied on its own, outside
// the action log); then every unit not dead has its turn flags cleared by
// one ResetAll.
void setup_units(GameState& game);

// The INFO key's name and ": Info", then the funds box with the current
// party's money.
void draw_funds(Surface& surf, GameState& game);

}  // namespace qv
