#pragma once
// A new playthrough in a save slot: the game rebuilt with the chosen mode
// kept, the stack emptied, the first level started behind the loading
// screen (or the first overworld shown, with the constant
// `overworld_start`), a "start" save written to the slot, the suspend
// removed.

namespace qv {

class GameContext;

void build_new_game(GameContext& context, int slot);

}  // namespace qv
