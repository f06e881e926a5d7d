#pragma once
// AIState ("ai"): plays the computer-controlled units of the current phase
// one after another through the game's AI driver, then hands over to the
// end of the phase (`turn_change` under `status_endstep`). The unit chosen
// next is the highest AI priority, then the nearest to an enemy (none at
// all first), then the earliest registered; units of the AI group of the
// last unit come first. Holding START fast-forwards.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/map_state.h"
#include "utilities/types.h"

namespace qv {

class Database;
class GameContext;
class GameState;
class UnitObject;

class AIState final : public MapState {
 public:
  AIState(std::string name, GameContext& context);

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  void finish() override;

  // The unit the phase plays next, or null when none is left.
  std::shared_ptr<UnitObject> get_next_unit(GameState& g);

 private:
  void load_next_unit(GameState& g);
  void aim_camera(GameState& g, const UnitObject& unit);

  GameContext& game_context_;
  std::shared_ptr<UnitObject> cur_unit_;
  std::optional<NID> cur_group_;
};

// The priority of the unit's current AI preset; 0 for a nid no preset has.
int ai_priority(const Database& database, const UnitObject& unit);
// The Manhattan distance from the unit to the nearest unit on the map that
// counts it as an enemy; -1 when there is none.
int distance_to_closest_enemy(GameState& g, const UnitObject& unit);

}  // namespace qv
