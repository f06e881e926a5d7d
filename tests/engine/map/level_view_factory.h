#pragma once
// The engine's level presentation for the game's levels in tests: with it
// installed, a level that starts gets a LevelView (the real camera, level
// cursor, highlights, threat grids, map view and HUD), as in the program;
// everything else stays the factory's stand-ins.

#include <memory>

#include "engine/game/controller_factory.h"
#include "engine/map/level_view.h"

namespace qv::test {

class LevelViewFactory final : public ControllerFactory {
 public:
  std::unique_ptr<LevelPresentation> make_level_presentation(GameState& game) override {
    return std::make_unique<LevelView>(game);
  }
};

}  // namespace qv::test
