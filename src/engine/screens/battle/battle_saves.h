#pragma once
// What the option menu's Suspend and Save do, for the menu and its Yes/No
// confirmation alike.

#include <functional>

namespace qv {

class GameContext;
class GameState;

// Writes the suspend; false when it could not. The save module's by default.
using SuspendWriter = std::function<bool(GameState&)>;

// Takes the option menu off the stack at once, then writes the suspend of
// the stack below it and goes back to the title. A suspend that cannot be
// written is logged and leaves the player on the map.
void suspend(GameContext& context, const SuspendWriter& write = {});

// Closes the option menu and opens the save-slot screen ("in_chapter_save",
// `save_kind` "battle") behind a fade out.
void battle_save(GameContext& context);

}  // namespace qv
