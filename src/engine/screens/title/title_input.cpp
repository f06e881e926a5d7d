/*
 * Reads a frame of menu movement from the direction repeater and the mouse, and gives back the
 * highlighted row as text.
 */
#include "engine/screens/title/title_input.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/menus/simple_menu.h"
#include "engine/sound/sound_controller.h"

namespace qv {

bool move_title_menu(SoundController& sound, menus::Simple& menu, FluidScroll& fluid) {
  const int before = menu.get_current_index();
  const bool first_push = fluid.update();
  const std::vector<std::string> directions = fluid.get_directions();
  menu.handle_mouse();
  const auto due = [&](const char* d) { return std::ranges::find(directions, d) != directions.end(); };
  bool moved = false;
  // DOWN is tested first, so when both directions are due in one frame only the downward move is
  // made.
  if (due("DOWN")) moved = menu.move_down(first_push);
  else if (due("UP")) moved = menu.move_up(first_push);
  if (moved) sound.play_sfx("Select 6");
  // Comparing indices instead of returning `moved` also reports a row change made by the mouse.
  return menu.get_current_index() != before;
}

std::string current_text(const menus::Simple& menu) {
  const MenuValue value = menu.get_current();
  const std::string* text = std::get_if<std::string>(&value);
  return text ? *text : std::string();
}

}  // namespace qv
