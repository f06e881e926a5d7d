#pragma once
// GameContext: what the state stack hands to every screen. Beside the
// state services of StateContext it gives the game and the presentation of
// the shown level. Screens, menus and the HUD reach the game through the
// context they are given, never through the global game(), and reach the
// concrete cursor, camera and highlights through the level view, never by
// casting a controller. They reach the program's services (database,
// resources, sprites, sound, input, settings) through services(), never
// through the free accessors.
//
// The game object implements it.

#include "engine/core/state_context.h"
#include "engine/game/services.h"

namespace qv {

class GameState;
class LevelView;
class GameContext : public StateContext {
 public:
  virtual GameState& game_state() = 0;
  // The shown level's camera, cursor, highlights, threat grids, map view
  // and HUD as the map layer's classes; null when no level is shown. Only
  // the map layer and the screens see what a LevelView is.
  virtual LevelView* level_view() = 0;
  virtual const Services& services() const = 0;
  // The sound service (music and sound effects), the one services() holds.
  SoundController& sound() { return services().sound(); }
};

}  // namespace qv
