#pragma once
// The steps a scripted play of the demo is written in: waiting for a
// screen, choosing a menu entry by its text, reading dialog on, moving the
// map cursor and checking what the play reached. Each reads the game as
// start-up wires it and fails with a message when the game is not where
// the play expects it.

#include <functional>
#include <string>
#include <vector>

#include "road/scripted_player.h"
#include "utilities/types.h"

namespace qv::menus {
class Simple;
}

namespace qv::road {

// The state names of the stack, bottom first.
std::vector<std::string> stack();
// The menu of the screen on top, when it has one the road uses.
const menus::Simple* top_menu();
std::vector<std::string> menu_entries(const menus::Simple& menu);
// Whether the screen on top takes input: the title screens once their
// fades are over, any other screen at once.
bool at_rest();

// A step of the menu's cursor toward the row, or SELECT (done) once on it.
Act toward_row(const menus::Simple& menu, int row);

// Frames until the screen `name` is on top, started, at rest, has stayed on
// top for `settle` frames, and `ready` holds.
Step wait_for(std::string name, std::function<bool()> ready = {}, int settle = 10, std::int64_t budget = 3000);
// A press of the button.
Step press(std::string button, int held = 1);
// Moves the top menu's cursor to the entry and selects it; the menu must
// list the entry.
Step choose(std::string entry);
// Moves the top menu's cursor to the row of that index and selects it.
Step choose_row(int index);
// While `done` does not hold, SELECT every `every` frames when a screen
// that waits for a press (an event's dialog, a card, an alert) is on top.
Step read_until(std::string what, std::function<bool()> done, std::int64_t budget = 6000, int every = 20);
// Moves the map cursor onto the tile.
Step cursor_to(Point tile);
// Ends a unit's turn: "Wait" when its action menu is on top, nothing when
// its action already ended it.
Step finish_unit(ScriptedPlayer& player);
// Does nothing but stand in the play's log with its text.
Step note(std::string what);
// Fails the play unless `check` holds now.
Step expect(std::string what, std::function<bool()> check);

}  // namespace qv::road
