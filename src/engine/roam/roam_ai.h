#pragma once
// RoamAI: what a computer unit does while the player roams. It cycles
// through the behaviours of the unit's roam preset (those whose condition
// holds), turns the current one into a roam action, and keeps the path
// the unit's movement component follows:
//   - a roam `Wait` until an engine time,
//   - `MoveTo` a tile until within a proximity of it, re-aimed every
//     RECALCULATE_TIME while the target moves,
//   - `Interact`: walk to an event region and fire its triggers once there.
// The roam `Wait` is a record of this AI, not the action of that name.

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "utilities/types.h"
#include "utilities/vec2.h"

namespace qv {

class GameState;
class RegionObject;
class UnitObject;
struct AIBehaviour;
struct AIPrefab;

enum class RoamAIAction { NONE, MOVE, WAIT, INTERACT };

namespace roam {

struct AIStruct {
  std::shared_ptr<UnitObject> unit;
};
struct Wait : AIStruct {
  static constexpr RoamAIAction action_type = RoamAIAction::WAIT;
  std::int64_t time = 0;  // engine time at which the wait ends
};
struct MoveTo : AIStruct {
  static constexpr RoamAIAction action_type = RoamAIAction::MOVE;
  Point target;
  double desired_proximity = 0;
};
struct Interact : AIStruct {
  static constexpr RoamAIAction action_type = RoamAIAction::INTERACT;
  std::shared_ptr<RegionObject> region;
  double desired_proximity = 0;
};

using RoamAction = std::variant<Wait, MoveTo, Interact>;
RoamAIAction action_type(const std::optional<RoamAction>& action);

}  // namespace roam

class RoamAI {
 public:
  using Waypoints = std::vector<Vec2>;
  static constexpr double BASE_SPEED_DENOMINATOR = 100.0;
  static constexpr std::int64_t RECALCULATE_TIME = 333;

  RoamAI(GameState& game, std::shared_ptr<UnitObject> unit);
  RoamAI(const RoamAI&) = delete;
  RoamAI& operator=(const RoamAI&) = delete;

  // Back to the first behaviour, no action, an empty path.
  void reset();
  // No action and an empty path: the next think picks the next behaviour.
  void reset_for_next_behaviour();
  // Empties the shared path in place.
  void reset_path();
  // Picks the next behaviours whose condition holds until one gives an
  // action (at most 99 rounds).
  void think();
  // Carries the current action one frame on.
  void act();

  const std::optional<roam::RoamAction>& state() const { return state_; }
  const AIBehaviour* behaviour() const { return behaviour_; }
  const std::shared_ptr<UnitObject>& unit() const { return unit_; }

  double speed_mult = 1.0;
  // Goal first, next tile last. The unit's movement component holds this
  // same list and consumes it from the end.
  const std::shared_ptr<Waypoints> path = std::make_shared<Waypoints>();

 private:
  const AIPrefab* preset() const;
  void set_next_behaviour();
  // Whether to try the next behaviour at once.
  bool calc_state();
  std::vector<Point> targets_in_view() const;
  std::optional<Point> approach() const;
  std::optional<Point> retreat() const;
  std::shared_ptr<RegionObject> find_region() const;
  void move_toward(std::optional<Point> target, double proximity);
  void make_path(Point target);
  void interact(const roam::Interact& action);
  Vec2 roam_position() const;

  GameState& game_;
  std::shared_ptr<UnitObject> unit_;
  std::optional<roam::RoamAction> state_;
  std::size_t behaviour_idx_ = 0;
  const AIBehaviour* behaviour_ = nullptr;
  std::int64_t last_recalculation_ = 0;
  // The two complaints about a behaviour list that gives no action are
  // logged once until it gives one again.
  bool complained_no_behaviour_ = false;
  bool complained_loop_ = false;
};

}  // namespace qv
