/*
 * Hands callbacks and shared objects to the seams of the model, the menus and the database, which
 * reach the map code through them. The tilemap-size and health-bar callbacks keep a reference to
 * the game, so it must outlive them.
 */
#include "engine/map/map_wiring.h"

#include <memory>
#include <optional>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/game/model_seams.h"
#include "engine/hud/health_bar.h"
#include "engine/map/cue_player.h"
#include "engine/map/current_tilemap.h"
#include "engine/map/game_unit_sprite_context.h"
#include "engine/map/map_sprite_registry.h"
#include "engine/map/map_unit_sprite.h"
#include "engine/map/menu_row_sprites.h"
#include "engine/menus/menu_seams.h"
#include "engine/objects/tilemap_object.h"

namespace qv {

void wire_map(GameState& game) {
  // The tilemap is looked up at each call, so a change of level needs no new wiring; without a
  // tilemap the answer is nullopt.
  install_current_tilemap_size([&game]() -> std::optional<TileSize> {
    const TileMapObject* map = game.tilemap();
    if (!map) return std::nullopt;
    return TileSize{map->width, map->height};
  });
  model_seams().cue_player = [](GameState& game, CueQueue& cues) { play_cues(game, cues); };
  install_map_unit_sprites();
  install_unit_sprite_context(std::make_shared<GameUnitSpriteContext>());
  install_health_bar_factory(
      [&game](const UnitObject& unit) { return std::make_unique<hud::MapHealthBar>(game.services(), unit); });

  menu_seams().unit_row_sprites = std::make_shared<MapRowSprites>();
  db().add_load_hook([] { map_sprite_registry().clear(); });
}

}  // namespace qv
