#pragma once
// The vertical menu moves every title screen shares: the held-direction
// repeater's DOWN or UP, or the mouse, moves the highlight, with "Select 6"
// when a key moved it.

#include <string>

namespace qv {

class FluidScroll;
class SoundController;

namespace menus {
class Simple;
}

// Updates the repeater and moves the menu; true when the highlighted row
// changed.
bool move_title_menu(SoundController& sound, menus::Simple& menu, FluidScroll& fluid);

// The text of the highlighted row (empty for a row of no text).
std::string current_text(const menus::Simple& menu);

}  // namespace qv
