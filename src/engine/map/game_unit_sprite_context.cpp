#include "engine/map/game_unit_sprite_context.h"

#include "engine/game/game_state.h"
#include "engine/map/level_view.h"
#include "engine/objects/unit_object.h"

namespace qv {

bool GameUnitSpriteContext::threat_shown_for(const UnitObject& unit) const {
  // The stand-in threat grids (no board yet) show nothing.
  LevelView* level = game().level_view();
  const BoundaryInterface* boundary = level ? level->boundary() : nullptr;
  return boundary && boundary->draw_flag && boundary->displaying_units.count(unit.nid) > 0;
}

}  // namespace qv
