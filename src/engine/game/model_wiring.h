#pragma once
// Wires the game model: its component classes, save types and actions, the
// equations and combat figures of its rules, the chapter clean-up's drop,
// and the cross-save stores that follow the loaded game.

namespace qv {

class GameState;

void wire_model(GameState& game);

// Reads the cross-save records and achievements under the game nid the
// database holds now (the default one before any project loads).
void load_persistent_stores();

}  // namespace qv
