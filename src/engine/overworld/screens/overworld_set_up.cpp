/*
 * Builds an overworld scene, gives the game state ownership of it and points the game's camera and
 * map view into it. The nid is settled and looked up before any scene is built, so both failures
 * return null with no new scene installed. The pointers returned here belong to the game's
 * overworld controller and hold only until that is replaced.
 */
#include "engine/overworld/screens/overworld_set_up.h"

#include <memory>
#include <utility>

#include "engine/core/logger.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/map/camera.h"
#include "engine/objects/overworld/overworld_node_object.h"
#include "engine/overworld/drawing/overworld_map_view.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/overworld/overworld_scene.h"

namespace qv {

OverworldScene* set_up_overworld_game_state(GameContext& context, std::optional<NID> overworld_nid) {
  GameState& game = context.game_state();
  game.generic();
  if (!overworld_nid) {
    const Value named = game.game_vars.get("_next_overworld_nid");
    if (!named.is_string()) {
      context.state().back();
      return nullptr;
    }
    overworld_nid = named.as_string();
  }
  const auto* overworld = game.overworld_registry().find(*overworld_nid);
  if (!overworld || !*overworld) {
    QV_ERROR("Overworld {} is not in the game; it cannot be shown", *overworld_nid);
    return nullptr;
  }
  std::optional<NID> next_level;
  if (const Value level = game.game_vars.get("_next_level_nid"); level.is_string()) next_level = level.as_string();
  // Asks for the top state at each call, not once now; with no current state it answers an empty
  // string.
  TopStateReader top_state = [&context]() -> std::string { return context.state().current().value_or(""); };
  auto owned = std::make_unique<OverworldScene>(context.services(), *overworld, next_level, std::move(top_state));
  // Taken before the move: the scene keeps its heap address when ownership passes to the game, so
  // this reference and the pointers below stay valid.
  OverworldScene& scene = *owned;
  game.overworld_controller = std::move(owned);
  // The board first: setting it up points the game's slots at the level's
  // pieces, which the scene's then replace.
  if (const TileMapObject* map = scene.manager().tilemap()) game.set_up_game_board(*map);
  game.camera = &scene.camera();
  game.map_view = &scene.map_view();
  OverworldManager& manager = scene.manager();
  // A next level that has no node on this overworld flags nothing.
  if (next_level)
    if (const OverworldNodeObject* node = manager.node_by_level(*next_level))
      manager.set_node_property(node->nid(), std::string(OverworldNodeProperty::IS_NEXT_LEVEL), true);
  return &scene;
}

OverworldScene* shown_overworld(GameContext& context) {
  GameState& game = context.game_state();
  if (!game.is_displaying_overworld() || !game.overworld_controller) return nullptr;
  return game.overworld_controller->scene();
}

}  // namespace qv
