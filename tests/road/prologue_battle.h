#pragma once
// The Prologue's fight as a sensible player plays it, one player turn at a
// time, reading the board as it stands when the turn comes:
//
// - Each unit attacks where it can, from a tile its target cannot strike
//   back from when there is one (Alden's Runeblade and Brisa's Javelin
//   reach two tiles; the raiders' axes and swords one, the archer's bow
//   only two), the weakest reachable target first. Brisa leaves the armoured
//   gate guard to Alden: nothing of hers hurts it.
// - Once the gate is free, Alden opens the keep's chest with the Door Key
//   before he fights Vesk.
// - A unit with nothing to strike holds while raiders are on their way, and
//   otherwise walks toward the nearest foe it can hurt.
//
// The fight ends when Vesk falls; what the enemy phases show in between
// (conversations, the reinforcements) is read on with SELECT.

#include "road/scripted_player.h"

namespace qv::road {

// Plays player turns until Vesk is dead.
Step fight_until_vesk_falls(ScriptedPlayer& player);

}  // namespace qv::road
