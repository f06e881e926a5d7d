// AIController's decision: the behaviours tried in turn, the searches run
// in time slices, the AI group's check and the retreats. Only queries: the
// steps that act on the game (moves, strikes, visits, the group's ping) are
// in ai_controller.cpp.

#include "engine/ai/ai_controller.h"

#include <algorithm>
#include <cstdlib>

#include "data/database/ai_prefab.h"
#include "data/database/database.h"
#include "engine/ai/ai_targets.h"
#include "engine/game/game_state.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"
#include "engine/pathfinding/path_system.h"
#include "engine/platform/frame_time.h"
#include "engine/rules/conditions.h"
#include "utilities/constants.h"
#include "utilities/logging.h"

namespace qv {
namespace {

int manhattan(Point a, Point b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

const AIPrefab* preset_of(const UnitObject& unit) {
  const std::optional<NID> nid = unit.get_ai();
  return nid ? db().ai.get(*nid) : nullptr;
}

// These actions go to PrimaryAI first, which yields a target, a position and an item. think()
// sends the other known actions to SecondaryAI or smart_retreat().
bool is_primary(const std::string& action) { return action == "Attack" || action == "Support" || action == "Steal"; }

}  // namespace

// Called before each behaviour and after a refused group check, so that move() and attack() cannot
// act on a goal that was given up.
void AIController::clean_up() {
  goal_position.reset();
  goal_target.reset();
  goal_item.reset();
}

// A region without a condition interrupts at once. One whose condition is false or cannot be
// evaluated is passed over, and later regions can still match.
bool AIController::stands_in_interrupting_region() const {
  if (!unit_->position || !game_.level()) return false;
  for (const auto& region : game_.level()->regions) {
    if (!region->interrupt_move || !region->contains(*unit_->position)) continue;
    if (region->condition.empty()) return true;
    ConditionArgs args;
    args.unit1 = unit_;
    args.position = unit_->position;
    args.local_args = Value::dict({{"region", Value::make_object("RegionObject", Value(region->nid))}});
    try {
      if (conditions::evaluate(region->condition, args).truthy()) return true;
    } catch (const ScriptError&) {
      QV_WARNING("Could not evaluate region conditional {}", region->condition);
    }
  }
  return false;
}

// Runs a state machine: Init picks a behaviour, Primary and Secondary advance its search by one
// step a pass, and Done ends the decision. The state and the searches are members, so a later call
// resumes where the last slice stopped. The goals are final only once this returns true.
bool AIController::think() {
  const std::int64_t frame_start = engine::get_time();
  // Can be local although the decision spans several calls: wherever it becomes true, the state
  // becomes Done in the same pass.
  bool success = false;
  did_something = false;
  while (true) {
    // Tested before the step, which runs anyway: every call does one step.
    const bool over_time = engine::get_true_time() - frame_start >= FRAMERATE / 2;
    if (state_ == ThinkState::Init) {
      clean_up();
      set_next_behaviour();
      // The behaviours are used up, so the decision ends with no goal and did_something false.
      if (!behaviour_) {
        state_ = ThinkState::Done;
      } else if (is_primary(behaviour_->action)) {
        primary_ = std::make_unique<PrimaryAI>(game_, unit_, get_true_valid_moves(), *behaviour_);
        state_ = ThinkState::Primary;
      } else if (behaviour_->action == "Interact" || behaviour_->action == "Move_to") {
        secondary_ = std::make_unique<SecondaryAI>(game_, unit_, *behaviour_);
        state_ = ThinkState::Secondary;
      } else if (behaviour_->action == "Move_away_from") {
        // A failed retreat leaves the state at Init, so the next pass tries the next behaviour. An
        // action that matches no branch here is passed over in the same way.
        success = smart_retreat();
        if (success) state_ = ThinkState::Done;
      }
    } else if (state_ == ThinkState::Primary) {
      const PrimaryAI::Step step = primary_->run();
      goal_target = step.target;
      goal_position = step.position;
      goal_item = step.item;
      if (step.done) {
        primary_.reset();
        // With a target the decision ends here, even if the group check then refuses it. Without
        // one, the same behaviour goes on to the secondary search before any other behaviour is
        // tried.
        if (goal_target) {
          success = group_check(true);
          state_ = ThinkState::Done;
        } else {
          secondary_ = std::make_unique<SecondaryAI>(game_, unit_, *behaviour_);
          state_ = ThinkState::Secondary;
        }
      } else if (over_time) {
        // The search is unfinished and the slice is about to end, so the unit is put back on its
        // original tile before the map is drawn.
        primary_->quick_move(primary_->orig_pos());
      }
    } else if (state_ == ThinkState::Secondary) {
      const SecondaryAI::Step step = secondary_->run();
      goal_position = step.position;
      if (step.done) {
        secondary_.reset();
        if (goal_position) {
          // A goal on the unit's own tile also ends the decision, but skips the group check and
          // leaves success false. goal_position remains set, so attack() can still visit a region
          // there.
          if (goal_position != unit_->position) success = group_check(false);
          state_ = ThinkState::Done;
        } else {
          state_ = ThinkState::Init;
        }
      }
    }
    if (state_ == ThinkState::Done) {
      did_something = success;
      state_ = ThinkState::Init;
      return true;
    }
    if (over_time) return false;
  }
}

// Decides whether the unit's group lets it act. A unit without a group passes. Otherwise the group
// gets this unit's nid and the number of members on the map; if it triggers, the others are
// pinged, and if not, the goals are cleared so the unit holds still.
bool AIController::group_check(bool log) {
  AIGroupObject* group = unit_->ai_group ? game_.get_ai_group(*unit_->ai_group) : nullptr;
  if (!group) return true;
  int members = 0;
  for (const auto& other : game_.units()) members += other->position && other->ai_group == group->nid;
  if (group->trigger(unit_->nid, members)) {
    if (log) QV_INFO("AI group {} activate!", group->nid);
    ai_group_ping(*group);
    return true;
  }
  if (log) QV_INFO("AI group {} is not ready to trigger", group->nid);
  clean_up();
  return false;
}

bool AIController::condition_holds(const AIBehaviour& behaviour) {
  if (behaviour.condition.empty()) return true;
  ConditionArgs args;
  args.unit1 = unit_;
  args.position = unit_->position;
  try {
    return conditions::evaluate(behaviour.condition, args).truthy();
  } catch (const ScriptError& error) {
    // insert() reports whether the text is new, which limits the warning to once per condition.
    if (failed_conditions_.insert(behaviour.condition).second)
      QV_WARNING("AI behaviour condition {} could not be evaluated: {}", behaviour.condition, error.what());
    return false;
  }
}

// Moves the index past a behaviour before testing it, so the next call continues after the one
// chosen. With three behaviours of which the second fails its condition, the calls yield the
// first, then the third, then null, which also sets the index back to 0.
void AIController::set_next_behaviour() {
  const AIPrefab* preset = preset_of(*unit_);
  const std::size_t count = preset ? preset->behaviours.size() : 0;
  while (behaviour_idx_ < count) {
    const AIBehaviour& next = preset->behaviours[behaviour_idx_++];
    if (condition_holds(next)) {
      // Points into the database preset rather than copying, so the preset must stay in place
      // while the behaviour is in use.
      behaviour_ = &next;
      return;
    }
  }
  behaviour_idx_ = 0;
  behaviour_ = nullptr;
}

std::set<Point> AIController::get_true_valid_moves() const {
  const bool group_active = unit_->ai_group && game_.ai_group_active(*unit_->ai_group);
  // A view range of -1 keeps the unit on its own tile until its group is active, which lifts the
  // limit.
  if (behaviour_ && behaviour_->view_range == -1 && !group_active)
    return unit_->position ? std::set<Point>{*unit_->position} : std::set<Point>{};
  std::set<Point> moves = game_.path_system->get_valid_moves(*unit_);
  // Removes tiles held by other units; the unit's own tile is left in if the path system offered
  // it.
  for (const auto& other : game_.units())
    if (other->position && other->nid != unit_->nid) moves.erase(*other->position);
  return moves;
}

// Heads for the tile farthest from the enemies' mean position. Ties go to the tile nearest the
// unit, and with no enemies on the map the goal is empty.
void AIController::canto_retreat() {
  const std::set<Point> moves = get_true_valid_moves();
  const std::vector<Point> candidates(moves.begin(), moves.end());
  goal_position = farthest_from_enemies(game_, *unit_, candidates, unit_->position.value_or(Point{}), false);
}

bool AIController::smart_retreat() {
  const std::set<Point> candidates = get_true_valid_moves();
  const Point own = unit_->position.value_or(Point{});
  const ReachDistances reach = reach_distances(*unit_);
  std::set<Point> seen;
  std::vector<Point> in_sight;
  for (const Point target : get_targets(game_, *unit_, *behaviour_))
    if (seen.insert(target).second && in_view(manhattan(own, target), behaviour_->view_range, reach))
      in_sight.push_back(target);
  // Fails when no target is in sight or there is no choice of tile, which sends think() on to the
  // next behaviour.
  if (in_sight.empty() || candidates.size() <= 1) return false;
  goal_position = flee_tile(own, in_sight, candidates);
  return true;
}

}  // namespace qv
