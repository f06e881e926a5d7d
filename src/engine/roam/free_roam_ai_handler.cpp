/*
 * Gives every unit whose preset is a roam AI a planner and a walker, stored in two maps under the
 * same unit nid. Each frame the planner picks or continues an action and fills its path, and the
 * walker is then handed the speed and that path. The walker itself is advanced by the movement
 * system, so starting one also registers it there. Stopping clears the active flag, and update()
 * does nothing until the units are started again.
 */
#include "engine/roam/free_roam_ai_handler.h"

#include <algorithm>

#include "data/database/ai_prefab.h"
#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/movement/movement_system.h"
#include "engine/objects/unit_object.h"
#include "engine/roam/roam_ai.h"
#include "engine/roam/roam_ai_movement_component.h"

namespace qv {

FreeRoamAIHandler::FreeRoamAIHandler(GameState& game) : game_(game) {
  for (const auto& unit : game_.get_all_units()) set_up(unit);
  start_all_units();
}

FreeRoamAIHandler::~FreeRoamAIHandler() = default;

bool FreeRoamAIHandler::set_up(const std::shared_ptr<UnitObject>& unit) {
  const std::optional<NID> nid = unit->get_roam_ai();
  const AIPrefab* preset = nid ? db().ai.get(*nid) : nullptr;
  // A nid that names no preset counts as no roam AI.
  if (!preset || !preset->roam_ai) return false;
  roam_ais_.set(unit->nid, std::make_shared<RoamAI>(game_, unit));
  components_.set(unit->nid, std::make_shared<RoamAIMovementComponent>(unit));
  return true;
}

void FreeRoamAIHandler::start(RoamAIMovementComponent& component) {
  component.active = true;
  component.start();
  if (!game_.movement) return;
  const auto& moving = game_.movement->moving_entities();
  // Compares addresses, so restarting a component the movement system still holds does not add it
  // a second time.
  const bool added = std::any_of(moving.begin(), moving.end(), [&](const auto& mc) { return mc.get() == &component; });
  if (!added) game_.movement->add(components_.get(component.unit()->nid));
}

void FreeRoamAIHandler::add_unit(const std::shared_ptr<UnitObject>& unit) {
  if (set_up(unit)) start(*components_.get(unit->nid));
}

void FreeRoamAIHandler::remove_unit(const UnitObject& unit) {
  if (RoamAIMovementComponent* component = contains_unit(unit)) component->finish();
}

RoamAIMovementComponent* FreeRoamAIHandler::contains_unit(const UnitObject& unit) const {
  return components_.get(unit.nid).get();
}

RoamAI* FreeRoamAIHandler::get_roam_ai(const UnitObject& unit) const { return roam_ais_.get(unit.nid).get(); }

void FreeRoamAIHandler::update() {
  if (!active) return;
  for (const auto& unit : game_.get_all_units()) {
    RoamAI* ai = get_roam_ai(*unit);
    RoamAIMovementComponent* component = contains_unit(*unit);
    if (!ai || !component) continue;
    // An action lasts over many frames, until act() clears it. When think() finds nothing to do,
    // the state stays empty and the next frame asks again.
    if (!ai->state()) ai->think();
    component->set_speed(ai->speed_mult);
    ai->act();
    // Comes after act(), which may have emptied or rebuilt the path in this frame.
    component->set_path(ai->path);
  }
}

void FreeRoamAIHandler::stop_all_units() {
  active = false;
  for (const auto& [nid, component] : components_) component->finish();
}

void FreeRoamAIHandler::start_all_units() {
  active = true;
  for (const auto& [nid, component] : components_) start(*component);
}

void FreeRoamAIHandler::reset_all_units() {
  for (const auto& [nid, component] : components_) component->reset_position();
  for (const auto& [nid, ai] : roam_ais_) ai->reset_path();
}

}  // namespace qv
