#pragma once
// The project constant `zero_move` shows a unit as unable to move while its
// AI would not move it anyway: a guard AI (one that acts only on what is
// already in reach) whose group has not been woken.

namespace qv {

class GameState;
class UnitObject;

// The constant is on, the unit has an AI that only guards, and its AI group
// is not active (a unit without a group has none to wake it).
bool shows_zero_move(const GameState& game, const UnitObject& unit);

}  // namespace qv
