#pragma once
// The driver of the computer's phases: it plays one computer unit's turn at
// a time, in three steps (move, attack, canto), each done once.
//
// The game object holds one and never implements it; the controller
// factory makes it. The AI phase loads a unit, calls `act` once a frame
// until `is_done`, then `finalize` and `reset`. The step flags, goals and
// fast-forward flag are the driver's own state, shared by every driver;
// the decision behind `act` is the subsystem's. The stand-in `IdleAI`
// finds nothing to do: a loaded unit is done at its first `act`.

#include <memory>
#include <optional>

#include "utilities/types.h"

namespace qv {

class UnitObject;
class ItemObject;

class AIDriver {
 public:
  // What one frame of a unit's turn gave: whether the finished decision
  // gives the unit something to do (the phase then makes it wait), and
  // whether this call started a move, a warp, a combat or a region
  // interaction (the map changes).
  struct ActResult {
    bool did_something = false;
    bool change = false;
  };

  virtual ~AIDriver() = default;

  // `reset`, then takes the unit (null: none).
  virtual void load_unit(std::shared_ptr<UnitObject> unit) {
    reset();
    unit_ = std::move(unit);
  }
  // Plays one frame of the current unit's turn.
  virtual ActResult act() = 0;
  // Closes the unit's group in the action log (the state name "ai").
  virtual void finalize() = 0;
  // No unit, nothing decided, no step done. Leaves the goals (each decision
  // clears them when it starts) and the fast-forward flag.
  virtual void reset() {
    unit_.reset();
    did_something = false;
    move_ai_complete = attack_ai_complete = canto_ai_complete = false;
  }

  // All three steps of the unit's turn are done.
  bool is_done() const { return move_ai_complete && attack_ai_complete && canto_ai_complete; }
  // Marks all three steps done, so the unit's turn ends at the next check
  // (its move was cut short).
  void interrupt() { move_ai_complete = attack_ai_complete = canto_ai_complete = true; }
  // Fast-forward, while the player holds START during the phase.
  void skip() { do_skip = true; }
  void end_skip() { do_skip = false; }

  // The unit being played, or null.
  const std::shared_ptr<UnitObject>& unit() const { return unit_; }

  bool did_something = false;
  bool move_ai_complete = false;
  bool attack_ai_complete = false;
  bool canto_ai_complete = false;
  // The tile to move to, the tile to use the item on, and the item.
  std::optional<Point> goal_position;
  std::optional<Point> goal_target;
  std::shared_ptr<ItemObject> goal_item;
  bool do_skip = false;

 protected:
  std::shared_ptr<UnitObject> unit_;
};

// Finds nothing for any unit: its turn ends at once, no action is logged.
class IdleAI final : public AIDriver {
 public:
  ActResult act() override {
    interrupt();
    return {};
  }
  void finalize() override {}
};

}  // namespace qv
