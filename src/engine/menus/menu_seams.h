#pragma once
// The menu kit's replaceable parts, held in one place: the map sprites of
// unit rows, which the map presentation draws (it sits above the menus).
// Start-up installs them; until then unit rows draw names only. Assigning
// a default-made MenuSeams puts every part back at once.

#include <memory>
#include <string_view>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv {

class UnitObject;
struct UnitPrefab;

class UnitRowSprites {
 public:
  virtual ~UnitRowSprites() = default;
  // The unit's map sprite in that state ("passive", "active", "gray") with
  // its top-left corner at `at`.
  virtual void draw_unit(Surface& surf, const UnitObject& unit, std::string_view state, engine::Point at) const = 0;
  // The database unit's class sprite in player colours, the current frame
  // of its "active" or "passive" animation; nothing without a sprite.
  virtual void draw_prefab(Surface& surf, const UnitPrefab& prefab, bool active, engine::Point at) const = 0;
  // The class's own sprite in player colours, the current frame of its
  // "active" or "passive" animation; nothing without a sprite.
  virtual void draw_klass(Surface& surf, std::string_view klass_nid, bool active, engine::Point at) const = 0;
};

struct MenuSeams {
  std::shared_ptr<const UnitRowSprites> unit_row_sprites;
};

MenuSeams& menu_seams();

}  // namespace qv
