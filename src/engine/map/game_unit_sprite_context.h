#pragma once
// GameUnitSpriteContext: the unit sprites' context as the running game
// answers it: besides the team colours and hooks that every context reads
// from the game, whether the threat overlay shows a unit by itself (its
// sprite then takes the red threat mark). Start-up installs it.

#include "engine/map/unit_sprite_context.h"

namespace qv {

class GameUnitSpriteContext : public UnitSpriteContext {
 public:
  // True while the game's threat overlay is shown and the unit is one of
  // the enemies displayed individually.
  bool threat_shown_for(const UnitObject& unit) const override;
};

}  // namespace qv
