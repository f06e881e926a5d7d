#pragma once
// The whole-game save (GameState::save and GameState::load live in
// game_save.cpp): the save types the state dictionary holds, and the uid
// counters a load continues.

namespace qv {

class GameState;
class SaveTypes;

// Every record and enumeration type that a state or summary dictionary may
// hold: the game and level variables, the roam info and the enumerations
// scripts may keep in variables.
void register_game_save_types(SaveTypes& types);

// New items and skills continue after the highest uid the game holds (100
// when it holds none).
void set_next_uids(GameState& game);

}  // namespace qv
