/*
 * Picks one shelf's unlocked lore as pointers into the database's own entries, not copies.
 */
#include "engine/screens/base/lore_shelf.h"

#include <algorithm>

#include "data/database/database.h"
#include "engine/game/game_state.h"

namespace qv {

std::vector<const Lore*> unlocked_lore(const GameState& game, LoreShelf shelf) {
  std::vector<const Lore*> entries;
  for (const Lore& lore : game.services().database().lore) {
    // An entry is skipped when its being a guide disagrees with the shelf asked for.
    if ((lore.category == "Guide") != (shelf == LoreShelf::GUIDE)) continue;
    if (std::ranges::find(game.unlocked_lore, lore.nid) != game.unlocked_lore.end()) entries.push_back(&lore);
  }
  return entries;
}

}  // namespace qv
