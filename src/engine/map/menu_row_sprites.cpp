/*
 * Each method asks for a map sprite, takes its image for the wanted state and blits it at the
 * given point. A null sprite draws nothing, and the row keeps what was there.
 */
#include "engine/map/menu_row_sprites.h"

#include "data/database/unit_prefab.h"
#include "engine/map/map_sprite.h"
#include "engine/map/map_sprite_registry.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"

namespace qv {

void MapRowSprites::draw_unit(Surface& surf, const UnitObject& unit, std::string_view state, engine::Point at) const {
  if (MapSprite* sprite = load_map_sprite(unit, unit.team)) engine::blit(surf, sprite->create_image(state), at);
}

// The flag chooses between two fixed states, while draw_unit passes on the caller's state name.
void MapRowSprites::draw_prefab(Surface& surf, const UnitPrefab& prefab, bool active, engine::Point at) const {
  if (MapSprite* sprite = load_map_sprite(prefab, "player"))
    engine::blit(surf, sprite->create_image(active ? "active" : "passive"), at);
}

void MapRowSprites::draw_klass(Surface& surf, std::string_view klass_nid, bool active, engine::Point at) const {
  if (MapSprite* sprite = load_klass_sprite(klass_nid, "player"))
    engine::blit(surf, sprite->create_image(active ? "active" : "passive"), at);
}

}  // namespace qv
