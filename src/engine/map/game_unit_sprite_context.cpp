#include "engine/map/game_unit_sprite_context.h"

#include "engine/game/game_state.h"
#include "engine/map/boundary_interface.h"
#include "engine/objects/unit_object.h"

namespace qv {

bool GameUnitSpriteContext::threat_shown_for(const UnitObject& unit) const {
  // The stand-in threat grids (no board yet) show nothing.
  const auto* boundary = dynamic_cast<const BoundaryInterface*>(game().boundary.get());
  return boundary && boundary->draw_flag && boundary->displaying_units.count(unit.nid) > 0;
}

}  // namespace qv
