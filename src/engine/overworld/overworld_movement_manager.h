#pragma once
// OverworldMovementManager: walks overworld entities along point paths in
// real time. Each segment takes its length in tiles x 2 x the ms per tile;
// an entity waits `linger` ms at each point it reaches but the last; its
// sprite walks and faces the way it goes, its footsteps play while it
// walks. A stop request ends a move at the next revealed node reached. The
// camera follows the first entity that began a move with `follow` while
// none was followed, until that move ends.
//
// A stop request lives as long as the move it was made for: beginning a
// move and ending one clear it, so a late request never ends the next trip.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "utilities/types.h"
#include "utilities/vec2.h"

namespace qv {

class OverworldEntityObject;
class OverworldManager;
struct Services;

inline constexpr int OVERWORLD_MOVEMENT_SPEED_MULTIPLIER = 2;
// ms per tile of one speed unit, before the multiplier.
inline constexpr int OVERWORLD_MS_PER_SPEED_UNIT = 120;
inline constexpr int OVERWORLD_DEFAULT_LINGER = 250;

struct OverworldMoveOptions {
  bool event = false;  // carried along, not consulted by the walk
  bool follow = true;
  double speed_adj = 1;
  int linger = OVERWORLD_DEFAULT_LINGER;
  std::function<void()> after_move_callback;
  bool mute = false;
};

// One entity's move in progress.
struct OverworldMovementData {
  // The points left, reversed: the last element is the next to reach.
  std::vector<Vec2> path;
  std::int64_t last_update = 0;  // when walking the current segment starts
  Vec2 last_update_position;     // the point last reached
  OverworldMoveOptions options;
};

class OverworldMovementManager {
 public:
  // The walking speed is read from the services' settings.
  OverworldMovementManager(const Services& services, OverworldManager& manager)
      : services_(services), manager_(&manager) {}

  // `path` is reversed: its last element is where the entity starts. A
  // move the entity already had is replaced.
  void begin_move(OverworldEntityObject& entity, std::vector<Vec2> path, OverworldMoveOptions options = {});
  // Advances every move to the engine time of this frame.
  void update();
  // Asks the entity to stop at the next revealed node it reaches.
  void interrupt_movement(const NID& nid);
  // Every moving entity stands at its destination at once, on the revealed
  // node there or on none; callbacks are not run.
  void finish_all_movement();

  const std::optional<NID>& get_following_unit() const { return camera_follow_; }
  std::optional<Vec2> get_next_position(const NID& nid) const;
  std::int64_t get_last_update(const NID& nid) const;
  // ms per tile before the multiplier: speed_adj x 120 when the move has a
  // speed_adj other than 0 and 1, else the unit_speed setting.
  double get_movement_speed_multiplier(const NID& nid) const;

  bool is_moving(const NID& nid) const { return find(nid) != nullptr; }
  bool stop_requested(const NID& nid) const;
  std::size_t size() const { return moving_entities_.size(); }

 private:
  OverworldMovementData* find(const NID& nid);
  const OverworldMovementData* find(const NID& nid) const;
  void erase(const NID& nid);
  void clear_stop_request(const NID& nid);
  // Updates one move; true when it goes on.
  bool update_move(OverworldEntityObject& entity, OverworldMovementData& move, std::int64_t now);
  void done(OverworldEntityObject& entity);

  const Services& services_;
  OverworldManager* manager_;
  std::vector<std::pair<NID, OverworldMovementData>> moving_entities_;
  std::optional<NID> camera_follow_;
  std::vector<NID> abort_movement_;
  std::vector<NID> snapshot_;  // the nids of one update pass, kept for its capacity
};

}  // namespace qv
