#pragma once
// What the screens of a unit's command (move, action menu, item menus,
// targeting, trade) share: the shown level's cursor and highlights, the
// sound of a choice, and the way back to the free cursor.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/sound/sound_controller.h"

namespace qv {

class Ability;
class GameContext;
class GameState;
class HighlightController;
class LevelCursor;
class SoundController;
class UnitObject;

// Null while no level is shown.
LevelCursor* level_cursor(GameContext& context);
HighlightController* level_highlight(GameContext& context);

// Moves a menu by the held direction due this frame (DOWN, else UP; a
// first push may wrap around), playing "Select 6" when its cursor moved.
// Answers whether a direction was due.
template <typename Menu>
bool scroll_menu(SoundController& sound, FluidScroll& fluid, Menu& menu) {
  const bool first_push = fluid.update();
  const std::vector<std::string> directions = fluid.get_directions();
  const auto due = [&](std::string_view d) {
    return std::find(directions.begin(), directions.end(), d) != directions.end();
  };
  bool moved = false;
  if (due("DOWN")) moved = menu.move_down(first_push);
  else if (due("UP")) moved = menu.move_up(first_push);
  else return false;
  if (moved) sound.play_sfx("Select 6");
  return true;
}

// BACK on a menu: an open help box closes ("Info Out") and the screen
// stays; otherwise "Select 4" plays and the answer is true, the screen
// goes back.
template <typename Menu>
bool back_out_of(SoundController& sound, Menu& menu) {
  if (menu.info_flag) {
    menu.toggle_info();
    sound.play_sfx("Info Out");
    return false;
  }
  sound.play_sfx("Select 4");
  return true;
}

// Clears the stack and pushes "free".
void clear_to_free(GameState& g);

// A unit acting in canto has already attacked or traded this turn: its
// moves are canto moves and BACK cannot take the turn back.
bool acting_in_canto(const UnitObject& unit);

// One of the fifteen built-in abilities of the action menu, by its name.
const Ability& ability_named(std::string_view name);

}  // namespace qv
