#pragma once
// Shows an overworld: the game's per-level controllers renewed, then an
// OverworldScene (camera, cursor, manager, movement, map view) made for the
// registry's overworld and installed in their place, the board set up on
// the overworld's map, and the node of the next level flagged as the only
// one marked IS_NEXT_LEVEL.

#include <optional>

#include "utilities/types.h"

namespace qv {

class GameContext;
class OverworldScene;

// Without a nid the game variable "_next_overworld_nid" names the
// overworld; when that is unset too, the top state is popped and nothing
// is shown (null). An overworld the registry lacks is logged and shows
// nothing either.
OverworldScene* set_up_overworld_game_state(GameContext& context, std::optional<NID> overworld_nid = std::nullopt);

// The scene the game shows, or null while no overworld is shown.
OverworldScene* shown_overworld(GameContext& context);

}  // namespace qv
