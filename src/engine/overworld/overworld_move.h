#pragma once
// OverworldMove: an order to move an overworld entity, turned into the
// point path the movement manager walks.
//
// From a node, towards a target node: the roads of the manager's shortest
// revealed path, their points in travel order after the start node's
// position (so each node a road starts from stands twice: the walk waits
// there anew). From no node: straight to the target node. With a path of
// points: that path, after the entity's display position when it differs.
// A target node that does not exist or that no revealed road reaches from
// the entity's node leaves it standing, with a warning that says which.

#include <optional>
#include <vector>

#include "engine/overworld/overworld_movement_manager.h"
#include "utilities/types.h"
#include "utilities/vec2.h"

namespace qv {

class OverworldManager;

struct OverworldMoveOrder {
  OverworldMoveOptions options;
  // Stop one road short of the target.
  bool remove_last = false;
  // Points to follow instead of roads (in travel order).
  std::optional<std::vector<Vec2>> path;
};

class OverworldMove {
 public:
  OverworldMove(const NID& entity_nid, std::optional<NID> target_node, OverworldManager& manager,
                OverworldMoveOrder order = {});

  // Begins the move on that manager, when there is anywhere to go.
  void queue(OverworldMovementManager& movement_manager);

  // The points, reversed: the last element is the start.
  const std::vector<Vec2>& path() const { return path_; }

 private:
  OverworldManager* manager_;
  NID entity_nid_;
  OverworldMoveOptions options_;
  std::vector<Vec2> path_;
};

}  // namespace qv
