/*
 * Resolves an order into a point path at construction and hands it over only when queued. An
 * explicit path comes first, then roads from the node the entity stands on, then a straight line
 * to the target. The roads are therefore those revealed at construction time.
 */
#include "engine/overworld/overworld_move.h"

#include <algorithm>

#include "engine/overworld/overworld_manager.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// The node's position, then each road's points in the direction of travel.
std::vector<Vec2> road_points(Point start, const std::vector<const RoadObject*>& roads) {
  std::vector<Vec2> points{Vec2(start)};
  for (const RoadObject* road : roads) {
    if (road->prefab.empty()) continue;
    // Roads are stored in one direction, so one that does not begin where the walk has got to is
    // added backwards: from (0,0), a road stored as (3,0), (0,0) gives (0,0), (0,0), (3,0).
    if (Vec2(road->prefab.front()) == points.back())
      points.insert(points.end(), road->prefab.begin(), road->prefab.end());
    else
      points.insert(points.end(), road->prefab.rbegin(), road->prefab.rend());
  }
  return points;
}

}  // namespace

OverworldMove::OverworldMove(const NID& entity_nid, std::optional<NID> target_node, OverworldManager& manager,
                             OverworldMoveOrder order)
    : manager_(&manager), entity_nid_(entity_nid), options_(std::move(order.options)) {
  const auto* found = manager.entities().find(entity_nid);
  if (!found || !*found) {
    // The path stays empty, which makes queue() do nothing.
    QV_ERROR("OverworldMove: no entity {} on overworld {}", entity_nid, manager.overworld().nid());
    return;
  }
  const OverworldEntityObject& entity = **found;
  const OverworldNodeObject* target = target_node ? manager.node(*target_node) : nullptr;
  const std::optional<Vec2> shown_at = entity.display_position();
  const OverworldNodeObject* standing_on = entity.on_node ? manager.node(*entity.on_node) : nullptr;

  if (order.path) {
    path_ = std::move(*order.path);
    if (shown_at && (path_.empty() || path_.front() != *shown_at)) path_.insert(path_.begin(), *shown_at);
  } else if (standing_on) {
    std::vector<const RoadObject*> roads;
    if (target) roads = manager.shortest_path(standing_on->nid(), target->nid());
    if (!target && target_node)
      QV_WARNING("OverworldMove: overworld {} has no node {}; entity {} stays on node {}", manager.overworld().nid(),
                 *target_node, entity_nid, standing_on->nid());
    else if (target && target != standing_on && roads.empty())
      QV_WARNING("OverworldMove: entity {} stays on node {}: no revealed roads lead from it to node {} on overworld {}",
                 entity_nid, standing_on->nid(), target->nid(), manager.overworld().nid());
    // With a single road this leaves only the start point.
    if (order.remove_last && !roads.empty()) roads.pop_back();
    path_ = road_points(standing_on->position(), roads);
  } else if (target) {
    path_.push_back(Vec2(target->position()));
    if (shown_at && *shown_at != path_.front()) path_.insert(path_.begin(), *shown_at);
  }
  // Reversed so that the walk can take its next point off the back of the vector.
  std::reverse(path_.begin(), path_.end());
}

void OverworldMove::queue(OverworldMovementManager& movement_manager) {
  if (path_.empty()) return;
  // Looked up again because the entity may have been deleted since construction.
  const auto* found = manager_->entities().find(entity_nid_);
  if (!found || !*found) return;
  movement_manager.begin_move(**found, path_, options_);
}

}  // namespace qv
