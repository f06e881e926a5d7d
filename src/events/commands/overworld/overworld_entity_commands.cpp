// Entities an event puts on the shown overworld, places and takes off:
// create_overworld_entity (or its "delete"), set_overworld_position and
// disable_overworld_entity. A new entity shows nowhere until placed; placing
// fades it in and taking it off fades it out from where it stood, unless
// told "no_animate".

#include <memory>
#include <optional>
#include <string>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/objects/overworld/overworld_entity_object.h"
#include "engine/objects/overworld/overworld_object.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/overworld/overworld_scene.h"
#include "events/commands/command_conventions.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/overworld/overworld_command_support.h"
#include "events/commands/overworld/overworld_commands.h"
#include "events/event.h"

namespace qv {
namespace {

// The location is tried as a point first and as a node nid only when that fails. Each failed
// lookup returns before the entity is touched, so a bad argument neither moves it nor starts a
// fade.
void set_overworld_position(Event& event, const CommandArguments& args, const FlagSet& flags) {
  constexpr std::string_view kNid = "set_overworld_position";
  OverworldScene* scene = shown_overworld_for(event, kNid);
  if (!scene) return;
  OverworldManager& manager = scene->manager();
  const NID entity_nid = args.text("overworld_entity");
  OverworldEntityObject* entity = overworld_entity(manager, entity_nid);
  if (!entity) {
    command_failed(kNid, "Party with NID {} not found.", entity_nid);
    return;
  }
  const Value location = args.value("overworld_location");
  if (const std::optional<Vec2> point = location_point(location)) {
    // A pair such as (3, 4) is used as it stands, with no node lookup and no reveal check.
    entity->set_display_position(*point);
  } else {
    const NID node_nid = args.text("overworld_location");
    // Existence is tested before the reveal, so the log tells a mistyped nid from a node that is
    // there but still hidden.
    if (!manager.node(node_nid)) {
      command_failed(kNid, "Node with NID {} not found.", node_nid);
      return;
    }
    if (!manager.revealed_node_nids().contains(node_nid)) {
      command_failed(kNid, "Node {} exists, but is not yet enabled in overworld {}.", node_nid,
                     manager.overworld().nid());
      return;
    }
    manager.move_party_to_node(entity_nid, node_nid);
  }
  // Reached after either kind of placing. An entity without an avatar is still placed, just
  // without the fade.
  if (!flags.contains("no_animate"))
    if (OverworldEntityAvatar* avatar = entity->avatar()) avatar->set_transition("fade_in");
}

// A unit of the game's registry shows as itself on its own team; a
// database unit on the named database team, else on "player".
std::shared_ptr<OverworldEntityObject> make_entity(GameState& game, const NID& nid, const NID& unit_nid,
                                                   const NID& team) {
  // The game's registry is asked first: for a nid known to both it and the database, the `team`
  // argument has no effect.
  if (game.get_unit(unit_nid)) return OverworldEntityObject::from_unit_object(nid, std::nullopt, unit_nid, game.unit_registry());
  if (game.services().database().units.get(unit_nid))
    return OverworldEntityObject::from_unit_prefab(nid, std::nullopt, unit_nid, game.services().database().teams.get(team) ? team : NID("player"));
  // Null means neither source knows the unit; create_overworld_entity turns that into its log
  // message.
  return nullptr;
}

void create_overworld_entity(Event& event, const CommandArguments& args, const FlagSet& flags) {
  constexpr std::string_view kNid = "create_overworld_entity";
  OverworldScene* scene = shown_overworld_for(event, kNid);
  if (!scene) return;
  OverworldManager& manager = scene->manager();
  const NID nid = args.text("nid");
  // Handled ahead of the duplicate and unit checks, so a delete needs only the nid.
  if (flags.contains("delete")) {
    manager.delete_entity(nid);
    return;
  }
  // A nid already in use is refused and the entity holding it stays as it was; to replace one, a
  // script deletes it first.
  if (overworld_entity(manager, nid)) {
    command_failed(kNid, "Entity with nid {} already exists", nid);
    return;
  }
  const NID unit_nid = args.text("unit");
  // A missing unit ends the command without a message, while a unit nid that is given but unknown
  // is logged below.
  if (unit_nid.empty()) return;
  std::shared_ptr<OverworldEntityObject> entity = make_entity(event.game_state(), nid, unit_nid, args.text("team"));
  if (!entity) {
    command_failed(kNid, "No such unit with nid {}", unit_nid);
    return;
  }
  // The manager takes over the pointer, so `entity` must not be used after this line.
  manager.add_entity(std::move(entity));
}

// Unlike the "delete" of create_overworld_entity, this leaves the entity with the manager:
// set_overworld_position can bring it back, and creating another under the same nid still fails.
void disable_overworld_entity(Event& event, const CommandArguments& args, const FlagSet& flags) {
  constexpr std::string_view kNid = "disable_overworld_entity";
  OverworldScene* scene = shown_overworld_for(event, kNid);
  if (!scene) return;
  const NID nid = args.text("nid");
  OverworldEntityObject* entity = overworld_entity(scene->manager(), nid);
  if (!entity) {
    command_failed(kNid, "No such entity exists with nid {}", nid);
    return;
  }
  // The fade starts first: it keeps the place the entity leaves.
  if (!flags.contains("no_animate"))
    if (OverworldEntityAvatar* avatar = entity->avatar()) avatar->set_transition("fade_out");
  // Node and display position are cleared together, as overworld_move_unit does for
  // "disable_after". Without a display position that command refuses to walk the entity until it
  // is placed again.
  entity->on_node.reset();
  entity->set_display_position(std::nullopt);
}

}  // namespace

// Each name here equals the kNid its handler passes to command_failed, so change the two together
// or the log will name a different command.
void register_overworld_entity_commands(EventCommandCatalog& catalog) {
  catalog.add("set_overworld_position", set_overworld_position);
  catalog.add("create_overworld_entity", create_overworld_entity);
  catalog.add("disable_overworld_entity", disable_overworld_entity);
}

}  // namespace qv
