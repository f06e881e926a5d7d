#pragma once
// FreeRoamState ("free_roam"): while the level's roam switch is on, the
// player walks one unit freely (with acceleration, at fractional tile
// positions, sprinting while BACK is held), talks to units within
// TALK_RANGE, visits event regions, and the other units follow their roam
// behaviours. Before any event or menu that needs units on tiles it stops
// the roamers and pushes "free_roam_rationalize", which glides every unit
// back onto a tile; the screens pushed before it run after.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/map_state.h"
#include "engine/game/controllers/triggers.h"
#include "engine/roam/roam_unit_driver.h"

namespace qv {

class FreeRoamAIHandler;
class GameContext;
class GameState;
class RegionObject;
class RoamPlayerMovementComponent;
class UnitObject;

class FreeRoamState final : public MapState, public RoamUnitDriver {
 public:
  static constexpr double TALK_RANGE = 1.2;

  FreeRoamState(std::string name, GameContext& context);
  ~FreeRoamState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;

  // The units on the map other than the roaming one within TALK_RANGE of
  // its position, nearest first (those it has a talk option with, when
  // asked).
  std::vector<std::shared_ptr<UnitObject>> get_closest_units(bool must_have_talk) const;
  std::shared_ptr<UnitObject> get_closest_unit(bool must_have_talk) const;
  // The event region the roaming unit stands in, when its condition holds.
  std::shared_ptr<RegionObject> get_visit_region() const;

  const std::shared_ptr<UnitObject>& roam_unit() const { return roam_unit_; }
  FreeRoamAIHandler* ai_handler() const { return ai_handler_.get(); }

  // RoamUnitDriver
  bool drives(const UnitObject& unit) const override;
  void add_unit(const std::shared_ptr<UnitObject>& unit) override;
  void remove_unit(const UnitObject& unit) override;
  const UnitObject* roaming_unit() const override { return roam_unit_.get(); }
  bool talk_partner_near() const override { return get_closest_unit(true) != nullptr; }
  bool visit_region_found() const override { return get_visit_region() != nullptr; }

 private:
  void assign(const std::shared_ptr<UnitObject>& unit);
  void leave();
  void rationalize_all_units();
  void check_select();
  void check_info();
  void check_press(const std::string& trigger);
  void check_region_interrupt();
  // Whether an event ran.
  bool fire(EventTrigger trigger);

  GameContext& game_context_;
  std::shared_ptr<UnitObject> roam_unit_;
  std::shared_ptr<RoamPlayerMovementComponent> movement_component_;
  std::unique_ptr<FreeRoamAIHandler> ai_handler_;
};

}  // namespace qv
