/*
 * Runs free roaming: the player steers one unit continuously while an AI handler drives units
 * around it. begin() picks the roamer from the game's roam info each time the screen comes up,
 * take_input() feeds the held directions to its movement component, and update() advances the AI,
 * then the movement, then looks for regions that interrupt. When an event fires or the option menu
 * opens, the roamer is let go and a gliding screen is pushed, and the next begin() takes the
 * roamer up again. start() must run before begin() and update(), since it creates the handler they
 * use unchecked.
 */
#include "engine/screens/battle/free_roam_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/actions/action_runner.h"
#include "engine/actions/region_actions.h"
#include "engine/board/movement_rules.h"
#include "engine/core/input_manager.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/map/level_cursor.h"
#include "engine/movement/movement_system.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"
#include "engine/roam/free_roam_ai_handler.h"
#include "engine/roam/roam_player_movement_component.h"
#include "engine/rules/conditions.h"
#include "engine/screens/battle/command_screen.h"
#include "engine/screens/battle/phase_music.h"
#include "utilities/logging.h"

namespace qv {

FreeRoamState::FreeRoamState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

FreeRoamState::~FreeRoamState() = default;

HookResult FreeRoamState::start() {
  roam_unit_.reset();
  movement_component_.reset();
  ai_handler_ = std::make_unique<FreeRoamAIHandler>(game_context_.game_state());
  return HookResult::None;
}

HookResult FreeRoamState::begin() {
  GameState& g = game_context_.game_state();
  if (LevelCursor* cursor = level_cursor(game_context_)) cursor->hide();
  fade_in_phase_music(game_context_);
  if (!ai_handler_->active) ai_handler_->start_all_units();
  // Catches units that have appeared since the handler was last filled; those it already holds are
  // not added twice.
  for (const auto& unit : g.get_all_units())
    if (!ai_handler_->contains_unit(*unit)) ai_handler_->add_unit(unit);
  ai_handler_->reset_all_units();

  const std::shared_ptr<UnitObject> roamer =
      g.roam_info.roam && g.roam_info.roam_unit_nid ? g.get_unit(*g.roam_info.roam_unit_nid) : nullptr;
  if (roamer) {
    // If the same unit is still held, as after the info menu, neither branch runs and its movement
    // component carries on. After a glide roam_unit_ is empty, so the unit is assigned afresh.
    if (roam_unit_ && roam_unit_ != roamer) {
      ai_handler_->stop(*roam_unit_);
      assign(roamer);
    } else if (!roam_unit_) {
      assign(roamer);
    }
  } else {
    roam_unit_.reset();
  }
  // Without a roamer standing on the map there is nothing to steer, so roaming ends here.
  if (!roam_unit_ || !roam_unit_->position) leave();
  return HookResult::None;
}

void FreeRoamState::assign(const std::shared_ptr<UnitObject>& unit) {
  GameState& g = game_context_.game_state();
  roam_unit_ = unit;
  // The continuous position starts on the unit's tile: tile (3, 5) becomes (3.0, 5.0).
  if (unit->position) unit->sprite().set_roam_position(std::pair{double(unit->position->x), double(unit->position->y)});
  movement_component_ = std::make_shared<RoamPlayerMovementComponent>(unit);
  movement_component_->start();
  if (g.movement) g.movement->add(movement_component_);
  if (LevelCursor* cursor = level_cursor(game_context_)) cursor->set_cur_unit(unit);
}

void FreeRoamState::leave() {
  GameState& g = game_context_.game_state();
  // This screen is popped before the gliding screen is pushed; in the other order back() would
  // take off the gliding screen instead.
  g.state().back();
  rationalize_all_units();
  g.roam_info.roam = false;
  if (LevelCursor* cursor = level_cursor(game_context_)) cursor->autocursor(true);
}

// The screens pushed before this run once every unit stands on a tile.
void FreeRoamState::rationalize_all_units() {
  // The order matters little to the AI but the reset of roam_unit_ does matter: it makes input and
  // region checks do nothing until begin() assigns a unit again.
  ai_handler_->stop_all_units();
  roam_unit_.reset();
  if (movement_component_) movement_component_->finish();
  movement_component_.reset();
  game_context_.game_state().state().change("free_roam_rationalize");
}

HookResult FreeRoamState::take_input(std::string_view event) {
  // Covers the time after a glide was requested, when there is no unit to steer; the check methods
  // below rely on roam_unit_ being set.
  if (!roam_unit_ || !movement_component_) return HookResult::None;
  const InputManager& input = game_context_.services().input();
  // Set anew on every call, so letting go of BACK ends the sprint.
  movement_component_->set_sprint(input.is_pressed("BACK"));
  const auto held = [&](std::string_view d) { return input.is_pressed(d) || input.just_pressed(d); };
  // LEFT wins over RIGHT, UP over DOWN.
  const double x = held("LEFT") ? -1 : held("RIGHT") ? 1 : 0;
  // Rows grow downwards, so UP is negative: UP with RIGHT gives (1, -1), and no direction gives
  // (0, 0).
  const double y = held("UP") ? -1 : held("DOWN") ? 1 : 0;
  movement_component_->set_acceleration(Vec2(x, y));
  if (event == "SELECT") check_select();
  else if (event == "AUX") check_press("roam_press_aux");
  else if (event == "INFO") check_info();
  else if (event == "START") check_press("roam_press_start");
  return HookResult::None;
}

HookResult FreeRoamState::update() {
  GameState& g = game_context_.game_state();
  ai_handler_->update();
  if (g.movement) g.movement->update();
  // Comes after the movement so that it tests the tile the roamer has reached in this update.
  check_region_interrupt();
  return HookResult::None;
}

std::vector<std::shared_ptr<UnitObject>> FreeRoamState::get_closest_units(bool must_have_talk) const {
  std::vector<std::shared_ptr<UnitObject>> near;
  if (!roam_unit_) return near;
  const auto at = roam_unit_->sprite().get_roam_position();
  if (!at) {
    QV_WARNING("Roam unit does not have a position");
    return near;
  }
  const GameState& g = game_context_.game_state();
  std::vector<std::pair<double, std::shared_ptr<UnitObject>>> found;
  for (const auto& unit : g.get_all_units()) {
    if (unit == roam_unit_ || unit->dead || unit->is_dying || !unit->position) continue;
    // Sum of the horizontal and vertical gaps, from the roamer's continuous position to the other
    // unit's tile: from (3.5, 4.0) to tile (4, 5) it is 0.5 + 1 = 1.5. A unit exactly at
    // TALK_RANGE is already too far.
    const double distance = std::abs(unit->position->x - at->first) + std::abs(unit->position->y - at->second);
    if (distance >= TALK_RANGE) continue;
    // The pair is ordered, roamer first; an option listed only the other way round does not match.
    if (must_have_talk &&
        std::find(g.talk_options.begin(), g.talk_options.end(), std::pair{roam_unit_->nid, unit->nid}) ==
            g.talk_options.end())
      continue;
    found.emplace_back(distance, unit);
  }
  // Sorts on distance alone, and units equally far away keep the order of get_all_units().
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [distance, unit] : found) near.push_back(std::move(unit));
  return near;
}

std::shared_ptr<UnitObject> FreeRoamState::get_closest_unit(bool must_have_talk) const {
  const auto near = get_closest_units(must_have_talk);
  return near.empty() ? nullptr : near.front();
}

std::shared_ptr<RegionObject> FreeRoamState::get_visit_region() const {
  const GameState& g = game_context_.game_state();
  if (!roam_unit_ || !roam_unit_->position || !g.level()) return nullptr;
  for (const auto& region : g.level()->regions) {
    // The first event region under the roamer's tile decides the answer: if its condition is false
    // or fails, later regions on the same tile are not tried.
    if (region->region_type != RegionType::EVENT || !region->contains(*roam_unit_->position)) continue;
    // An empty condition counts as one that cannot be evaluated.
    if (region->condition.empty()) return nullptr;
    ConditionArgs args;
    args.unit1 = roam_unit_;
    args.position = roam_unit_->position;
    args.local_args = Value::dict({{Value("region"), Value::make_object("RegionObject", Value(region->nid))}});
    try {
      return conditions::evaluate(region->condition, args).truthy() ? region : nullptr;
    } catch (const ScriptError& error) {
      // The doubled braces print as literal ones, so a condition x is logged as {x}.
      QV_ERROR("{}: Could not evaluate {{{}}}", error.what(), region->condition);
      return nullptr;
    }
  }
  return nullptr;
}

// Answers whether an event was triggered; without an event queue that is false, and callers go on
// to their fallback.
bool FreeRoamState::fire(EventTrigger trigger) {
  GameState& g = game_context_.game_state();
  return g.events && g.events->trigger(trigger);
}

// Tries a talk, then the region's event, then the general interaction, and stops at the first that
// fires. Only when all of them fail does the error sound play.
void FreeRoamState::check_select() {
  const std::shared_ptr<UnitObject> roamer = roam_unit_;
  const auto partner = get_closest_unit(true);
  const auto region = get_visit_region();
  if (partner && fire({.nid = "on_talk", .unit1 = roamer, .unit2 = partner})) {
    game_context_.sound().play_sfx("Select 2");
    rationalize_all_units();
    return;
  }
  if (region) {
    EventTrigger visit{.nid = region->sub_nid.value_or(""), .unit1 = roamer, .position = roamer->position,
                       .region = region};
    bool ran = fire(visit);
    if (!ran) {
      // The region's own trigger found no event, so the same data is sent again under the general
      // name. fire() takes a copy, which leaves visit free to be changed and reused.
      visit.nid = "on_region_interact";
      ran = fire(visit);
    }
    if (ran) {
      game_context_.sound().play_sfx("Select 2");
      // Only a visit that really fired uses up a one-time region; otherwise it stays on the map.
      if (region->only_once) action::apply(std::make_shared<RemoveRegion>(region));
      rationalize_all_units();
      return;
    }
  }
  Value units = Value::list();
  // Nearest first and without the talk requirement; the units are passed as memo keys, and the
  // list may be empty.
  for (const auto& unit : get_closest_units(false)) units.push_back(unit->memo_key());
  EventTrigger interact{.nid = "on_roam_interact", .unit1 = roamer};
  interact.extra.set_item(Value("units"), std::move(units));
  if (fire(interact)) {
    game_context_.sound().play_sfx("Select 2");
    rationalize_all_units();
    return;
  }
  game_context_.sound().play_sfx("Error");
}

void FreeRoamState::check_info() {
  if (fire({.nid = "roam_press_info", .unit1 = roam_unit_, .unit2 = get_closest_unit(false)})) {
    rationalize_all_units();
    return;
  }
  // Unlike the other ways out, this one keeps the roamer and does not glide units onto tiles. The
  // memory entries are written before the screen change that follows.
  game_context_.sound().play_sfx("Select 1");
  Value& memory = context().memory();
  memory.set_item(Value("next_state"), Value("info_menu"));
  memory.set_item(Value("current_unit"), roam_unit_->memo_key());
  context().state().change("transition_to");
}

void FreeRoamState::check_press(const std::string& trigger) {
  if (!fire({.nid = trigger, .unit1 = roam_unit_, .unit2 = get_closest_unit(false)}))
    context().state().change("option_menu");
  // Runs in both cases and after the menu is pushed, so the glide lies on top and the option menu
  // shows once units are on tiles. It also clears roam_unit_, which the trigger above still needs.
  rationalize_all_units();
}

void FreeRoamState::check_region_interrupt() {
  // Also stops a second glide from being pushed when input has already let the roamer go.
  if (!roam_unit_ || !roam_unit_->position) return;
  const std::shared_ptr<UnitObject> roamer = roam_unit_;
  for (const auto& region : movement_funcs::check_region_interrupt(*roamer)) {
    // A region whose trigger starts no event is passed over and kept, even if it is a one-time
    // region.
    if (!fire({.nid = "roaming_interrupt", .unit1 = roamer, .position = roamer->position, .region = region}))
      continue;
    if (region->only_once) action::apply(std::make_shared<RemoveRegion>(region));
    rationalize_all_units();
    // The other regions wait for the next check.
    return;
  }
}

// False before start() has created the handler; adding and removing units are likewise ignored
// until then.
bool FreeRoamState::drives(const UnitObject& unit) const {
  return ai_handler_ && ai_handler_->contains_unit(unit) != nullptr;
}

void FreeRoamState::add_unit(const std::shared_ptr<UnitObject>& unit) {
  if (ai_handler_) ai_handler_->add_unit(unit);
}

void FreeRoamState::remove_unit(const UnitObject& unit) {
  if (ai_handler_) ai_handler_->remove_unit(unit);
}

}  // namespace qv
