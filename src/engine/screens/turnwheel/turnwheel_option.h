#pragma once
// The in-map option menu's "Turnwheel" row: whether the menu offers it
// and what choosing it does.

namespace qv {

class GameState;

// Offered when the project's `turnwheel` constant is on, the game variable
// "_turnwheel" holds a true value and free roam is off.
bool turnwheel_offered(const GameState& game);

// Pushes "turnwheel" when the `debug` setting is on or the game variable
// "_current_turnwheel_uses" (absent: 1) is above 0 or is -1 (unlimited);
// otherwise queues the banner "Turnwheel_empty" in the alerts and pushes
// "alert". Answers whether the turnwheel opens.
bool choose_turnwheel(GameState& game);

}  // namespace qv
