#pragma once
// FreeRoamAIHandler: the computer units that go about their roam
// behaviours while the player roams. For each unit whose roam preset is a
// roam AI it keeps a RoamAI and the RoamAIMovementComponent that walks the
// AI's path (the two share one path list), and drives them every frame
// while active. The free-roam screen owns one and stops it before any
// event or menu.

#include <memory>
#include <string>
#include <vector>

#include "data/database/nid_map.h"

namespace qv {

class GameState;
class RoamAI;
class RoamAIMovementComponent;
class UnitObject;

class FreeRoamAIHandler {
 public:
  // Sets up every unit on the map, then starts them all.
  explicit FreeRoamAIHandler(GameState& game);
  ~FreeRoamAIHandler();
  FreeRoamAIHandler(const FreeRoamAIHandler&) = delete;
  FreeRoamAIHandler& operator=(const FreeRoamAIHandler&) = delete;

  // Sets up the unit; when it has a roam AI, starts its movement.
  void add_unit(const std::shared_ptr<UnitObject>& unit);
  // Finishes the unit's movement; its AI stays registered.
  void remove_unit(const UnitObject& unit);
  void stop(const UnitObject& unit) { remove_unit(unit); }
  RoamAIMovementComponent* contains_unit(const UnitObject& unit) const;
  RoamAI* get_roam_ai(const UnitObject& unit) const;

  // Each unit on the map with a roam AI, in registry order: a new action
  // when it has none, its speed, its action, its path handed on.
  void update();
  void stop_all_units();
  void start_all_units();
  // Movements snap to their units' tiles; paths are emptied.
  void reset_all_units();

  bool active = true;

 private:
  // A new AI and movement for the unit when its roam preset is a roam AI.
  bool set_up(const std::shared_ptr<UnitObject>& unit);
  void start(RoamAIMovementComponent& component);

  GameState& game_;
  NidMap<std::shared_ptr<RoamAI>> roam_ais_;
  NidMap<std::shared_ptr<RoamAIMovementComponent>> components_;
};

}  // namespace qv
