#pragma once
// The map sprites that unit rows of the menus draw, from the map sprite
// registry: a unit's in its team's colours, a database unit's class and a
// class in player colours. Start-up installs it into the menus' seams.

#include "engine/menus/menu_seams.h"

namespace qv {

class MapRowSprites final : public UnitRowSprites {
 public:
  void draw_unit(Surface& surf, const UnitObject& unit, std::string_view state, engine::Point at) const override;
  void draw_prefab(Surface& surf, const UnitPrefab& prefab, bool active, engine::Point at) const override;
  void draw_klass(Surface& surf, std::string_view klass_nid, bool active, engine::Point at) const override;
};

}  // namespace qv
