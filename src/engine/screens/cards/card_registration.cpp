/*
 * Hands the registry three card classes, each under its own class-name string and with the same
 * game context, so a further card needs its own call here.
 */
#include "engine/screens/cards/card_registration.h"

#include "engine/screens/cards/chapter_title_state.h"
#include "engine/screens/cards/game_over_state.h"
#include "engine/screens/cards/victory_state.h"
#include "engine/screens/screen_registration.h"

namespace qv {

void register_card_states(StateRegistry& registry, GameContext& context) {
  register_object_screen<ChapterTitleState>(registry, "ChapterTitleState", context);
  register_object_screen<VictoryState>(registry, "VictoryState", context);
  register_object_screen<GameOverState>(registry, "GameOverState", context);
}

}  // namespace qv
