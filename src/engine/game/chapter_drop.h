#pragma once
// How a partial chapter clean-up puts down a unit that another carries:
// the carried unit arrives on the given tile, the carrier carries nothing
// and loses the "Rescue" skill the carried unit gave it. Until the drop
// action is installed here, a plain drop with exactly those effects runs.

#include <functional>

#include "utilities/types.h"

namespace qv {

class GameState;
class UnitObject;

using ChapterDrop = std::function<void(GameState& game, UnitObject& carrier, UnitObject& carried, Point pos)>;

// Null puts back the plain drop.
void install_chapter_drop(ChapterDrop drop);
void chapter_drop(GameState& game, UnitObject& carrier, UnitObject& carried, Point pos);

}  // namespace qv
