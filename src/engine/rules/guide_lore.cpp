/*
 * Searches the unlocked lore for a "Guide" entry, stopping at the first match and passing over
 * nids the database lacks.
 */
#include "engine/rules/guide_lore.h"

#include <algorithm>

#include "data/database/database.h"
#include "engine/game/game_state.h"

namespace qv {

bool guide_unlocked(const GameState& game) {
  return std::any_of(game.unlocked_lore.begin(), game.unlocked_lore.end(), [](const NID& nid) {
    const Lore* lore = db().lore.get(nid);
    return lore && lore->category == "Guide";
  });
}

}  // namespace qv
