#pragma once
// Wires the map presentation: units draw through its sprites (dropped with
// the project whose resources made them), health bars and menu rows draw
// through it, and the model learns the shown tilemap's size from it.

namespace qv {

class GameState;

void wire_map(GameState& game);

}  // namespace qv
