#pragma once
// Whether the game has unlocked a lore entry of the category "Guide": the
// menus offer their "Guide" row only then.

namespace qv {

class GameState;

bool guide_unlocked(const GameState& game);

}  // namespace qv
