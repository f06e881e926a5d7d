// reveal_overworld_node and reveal_overworld_road: a node, or a road
// between two revealed nodes, joins the part of the shown overworld the
// player may travel. Its sprite fades in while the event holds for the
// fade, unless the event skips or "immediate" is given.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/overworld/drawing/fade_transition.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/overworld/overworld_scene.h"
#include "events/commands/command_conventions.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/overworld/overworld_command_support.h"
#include "events/commands/overworld/overworld_commands.h"
#include "events/event.h"

namespace qv {
namespace {

// Makes a node or a road of the shown overworld usable and then animates it. Both handlers take
// the scene from shown_overworld_for and stop when there is none, look up their target, enable it
// in the OverworldManager and only then decide about the fade. Enabling comes before the test for
// skipping, so the change is made either way and just the transition and the hold are left out.
void reveal_overworld_node(Event& event, const CommandArguments& args, const FlagSet& flags) {
  constexpr std::string_view kNid = "reveal_overworld_node";
  OverworldScene* scene = shown_overworld_for(event, kNid);
  if (!scene) return;
  OverworldManager& manager = scene->manager();
  const NID node_nid = args.text("overworld_node_nid");
  if (!manager.node(node_nid)) {
    command_failed(kNid, "Node with NID {} not found", node_nid);
    return;
  }
  manager.enable_node(node_nid);
  if (event.do_skip || flags.contains("immediate")) return;
  if (OverworldNodeSprite* sprite = manager.node_sprite(node_nid)) sprite->set_transition("fade_in");
  timed_hold(event, FadeTransition::transition_time);
}

// The road must pass three tests: both nodes revealed, the second among the first one's connected
// nodes, and a road object found between them. The first two end the command silently; only the
// last is reported.
void reveal_overworld_road(Event& event, const CommandArguments& args, const FlagSet& flags) {
  constexpr std::string_view kNid = "reveal_overworld_road";
  OverworldScene* scene = shown_overworld_for(event, kNid);
  if (!scene) return;
  OverworldManager& manager = scene->manager();
  const NID first = args.text("node1");
  const NID second = args.text("node2");
  const auto& revealed = manager.revealed_node_nids();
  if (!revealed.contains(first) || !revealed.contains(second)) return;
  const std::vector<NID> neighbours = manager.connected_nodes(first, true);
  if (std::find(neighbours.begin(), neighbours.end(), second) == neighbours.end()) return;
  const RoadObject* road = manager.get_road(first, second, true);
  if (!road) {
    command_failed(kNid, "Road between nodes {} and {} not found", first, second);
    return;
  }
  // The arguments name just the end nodes, so the road's own nid comes from the object looked up
  // above.
  manager.enable_road(road->nid);
  if (event.do_skip || flags.contains("immediate")) return;
  if (OverworldRoadSprite* sprite = manager.road_sprite(road->nid)) sprite->set_transition("fade_in");
  // The hold does not depend on the sprite: without one the event still waits the full transition
  // time.
  timed_hold(event, FadeTransition::transition_time);
}

}  // namespace

void register_overworld_reveal_commands(EventCommandCatalog& catalog) {
  catalog.add("reveal_overworld_node", reveal_overworld_node);
  catalog.add("reveal_overworld_road", reveal_overworld_road);
}

}  // namespace qv
