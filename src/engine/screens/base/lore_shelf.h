#pragma once
// Which lore the player may read: the entries whose nids are in the game's
// unlocked lore, in catalog order, split between the guide (category
// "Guide") and the library (every other category).

#include <vector>

namespace qv {

class GameState;
struct Lore;

enum class LoreShelf { LIBRARY, GUIDE };

std::vector<const Lore*> unlocked_lore(const GameState& game, LoreShelf shelf);

}  // namespace qv
