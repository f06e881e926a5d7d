// overworld_move_unit ("omove"): an entity walks the overworld along a
// list of points, the revealed roads to a node, or straight to a point.
// By default the event waits on the overworld's walking screen; with
// "no_block" the walk goes on under the event's own movement manager while
// the script carries on, and the event does not end before it arrives.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/map/camera.h"
#include "engine/objects/overworld/overworld_entity_object.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/overworld/overworld_move.h"
#include "engine/overworld/overworld_movement_manager.h"
#include "engine/overworld/overworld_scene.h"
#include "engine/overworld/screens/overworld_set_up.h"
#include "events/commands/command_conventions.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/overworld/overworld_command_support.h"
#include "events/commands/overworld/overworld_commands.h"
#include "events/event.h"

namespace qv {
namespace {

constexpr std::string_view kNid = "overworld_move_unit";
constexpr double kDefaultSpeed = 5;
constexpr std::int64_t kFollowPanMs = 1000;

std::vector<Vec2> points_of(const Value& list) {
  std::vector<Vec2> points;
  if (!list.is_sequence()) return points;
  for (const Value& item : list.items())
    if (const std::optional<Vec2> point = location_point(item)) points.push_back(*point);
  return points;
}

// The event's own walks, moved once a frame: finished at once when the
// event skips, else waiting for the camera to settle; done when nothing
// of the event's moves any more.
void add_own_walk_update(Event& event) {
  for (const auto& [name, function] : event.should_update)
    if (name == "overworld_movement") return;
  event.should_update.emplace_back("overworld_movement", [&event](bool skip) {
    OverworldMovementManager& own = *event.overworld_movement_manager;
    OverworldScene* scene = shown_overworld(event.game_state());
    if (skip || !scene) {
      own.finish_all_movement();
      return true;
    }
    if (!scene->camera().at_rest()) return false;
    own.update();
    scene->keep_on_followed(own);
    return own.size() == 0;
  });
}

void overworld_move_unit(Event& event, const CommandArguments& args, const FlagSet& flags) {
  OverworldScene* scene = shown_overworld_for(event, kNid);
  if (!scene) return;
  OverworldManager& manager = scene->manager();
  const NID entity_nid = args.text("overworld_entity");
  OverworldEntityObject* entity = overworld_entity(manager, entity_nid);
  if (!entity) {
    command_failed(kNid, "Could not find an entity with nid {}", entity_nid);
    return;
  }
  if (!entity->display_position()) {
    command_failed(kNid, "Attempting to move entity {} with no position - is it on the overworld?", entity_nid);
    return;
  }

  OverworldMoveOrder order;
  order.options.event = true;
  order.options.follow = !flags.contains("no_follow");
  order.options.mute = flags.contains("no_sound");
  order.options.speed_adj = args.real("speed", kDefaultSpeed);
  if (flags.contains("disable_after")) {
    // The entity is kept alive by the overworld; look it up again when the
    // walk ends, in case an event removed it meanwhile.
    order.options.after_move_callback = [&manager, entity_nid] {
      OverworldEntityObject* walker = overworld_entity(manager, entity_nid);
      if (!walker) return;
      if (OverworldEntityAvatar* avatar = walker->avatar()) avatar->set_transition("fade_out");
      walker->on_node.reset();
      walker->set_display_position(std::nullopt);
    };
  }

  const std::vector<Vec2> points = points_of(args.value("point_list"));
  const Value location = args.value("overworld_location");
  std::optional<NID> target_node;
  if (!points.empty()) {
    if (event.do_skip) {
      entity->set_display_position(points.back());
      return;
    }
    order.options.linger = 0;
    order.path = points;
  } else if (location.is_string() && (manager.node(location.as_string()) || entity->on_node)) {
    target_node = location.as_string();
    if (event.do_skip && entity->on_node && manager.node(*target_node) &&
        manager.any_path(*entity->on_node, *target_node)) {
      manager.move_party_to_node(entity_nid, *target_node);
      return;
    }
  } else if (const std::optional<Vec2> point = location_point(location)) {
    if (event.do_skip) {
      entity->set_display_position(*point);
      return;
    }
    order.options.linger = 0;
    order.path = std::vector<Vec2>{*point};
  } else {
    command_failed(kNid, "No valid path or target location specified: path: {} | target_location: {}",
                   args.text("point_list"), args.text("overworld_location"));
    return;
  }

  const bool follow = order.options.follow;
  OverworldMove move(entity_nid, target_node, manager, std::move(order));
  if (!flags.contains("no_block")) {
    move.queue(scene->movement());
    event.state = EventRunState::paused;
    event.game_state().state().change("overworld_movement");
    return;
  }
  if (!event.overworld_movement_manager)
    event.overworld_movement_manager = std::make_unique<OverworldMovementManager>(event.services(), manager);
  move.queue(*event.overworld_movement_manager);
  if (follow) {
    if (const std::optional<Vec2> at = entity->display_position()) {
      scene->camera().do_slow_pan(kFollowPanMs);
      scene->camera().set_center(at->x, at->y);
    }
  }
  add_own_walk_update(event);
}

}  // namespace

void register_overworld_move_command(EventCommandCatalog& catalog) {
  catalog.add("overworld_move_unit", overworld_move_unit);
}

}  // namespace qv
