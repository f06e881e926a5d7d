#pragma once
// AIController: plays the turn of one computer-controlled unit, the
// level's `game.ai`. The phase loads a unit and calls act() once a frame;
// act() takes the unit through its move, attack and canto steps, one a
// frame, each pushing the screen that plays it.
//
// The decision (think) tries the behaviours of the unit's preset in order
// and runs in slices of at most half a frame (8 ms) of real time counted
// from the frame's start, so the map keeps drawing during long searches;
// every call does at least one step. Between slices the unit stands on its
// real tile. The decision's code (ai_decision.cpp) includes no action: what
// acts on the game, the group's ping among it, is in ai_controller.cpp.

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/ai/primary_ai.h"
#include "engine/ai/secondary_ai.h"
#include "engine/game/controllers/ai_driver.h"
#include "utilities/types.h"

namespace qv {

class AIGroupObject;
class GameState;
class ItemObject;
class UnitObject;
struct AIBehaviour;

class AIController final : public AIDriver {
 public:
  enum class ThinkState { Init, Primary, Secondary, Done };

  explicit AIController(GameState& game);
  ~AIController() override;

  // --- AIDriver ---
  ActResult act() override;
  void finalize() override;
  // Also drops the running search and the behaviour.
  void reset() override;

  const AIBehaviour* get_behaviour() const { return behaviour_; }
  ThinkState state() const { return state_; }

  // One slice of the decision: true once it is complete.
  bool think();

 private:
  void set_next_behaviour();
  void clean_up();
  bool group_check(bool log);
  void ai_group_ping(AIGroupObject& group);
  std::set<Point> get_true_valid_moves() const;
  bool move();
  bool attack();
  bool interact();
  void canto_retreat();
  bool smart_retreat();
  bool stands_in_interrupting_region() const;
  bool condition_holds(const AIBehaviour& behaviour);

  GameState& game_;
  ThinkState state_ = ThinkState::Init;
  std::size_t behaviour_idx_ = 0;
  const AIBehaviour* behaviour_ = nullptr;
  std::unique_ptr<PrimaryAI> primary_;
  std::unique_ptr<SecondaryAI> secondary_;
  // Behaviour conditions that failed to evaluate, each reported once.
  std::set<std::string> failed_conditions_;
};

}  // namespace qv
