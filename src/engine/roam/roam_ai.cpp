/*
 * Runs a unit's list of behaviours in turn, one action at a time. think() takes the next behaviour
 * whose condition holds and has calc_state() turn it into an action in state_; act() then carries
 * that action out over the following frames. Moving and interacting fill the path through
 * make_path(), while the walking itself happens elsewhere. When an action ends,
 * reset_for_next_behaviour() empties state_ but keeps the behaviour index, so the next think()
 * continues down the list.
 */
#include "engine/roam/roam_ai.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "data/database/ai_prefab.h"
#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/region_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/ai/ai_targets.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/game_state.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"
#include "engine/pathfinding/path_system.h"
#include "engine/platform/frame_time.h"
#include "engine/rules/conditions.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// Bounds both the search for a behaviour and the rounds of think(), so one think() tests at most
// 99 * 99 = 9801 behaviours.
constexpr int kMaxTries = 99;

int manhattan(Point a, Point b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

}  // namespace

RoamAIAction roam::action_type(const std::optional<RoamAction>& action) {
  if (!action) return RoamAIAction::NONE;
  return std::visit([](const auto& record) { return std::decay_t<decltype(record)>::action_type; }, *action);
}

RoamAI::RoamAI(GameState& game, std::shared_ptr<UnitObject> unit) : game_(game), unit_(std::move(unit)) { reset(); }

// Unlike reset_for_next_behaviour(), this goes back to the first behaviour and normal speed.
void RoamAI::reset() {
  state_.reset();
  behaviour_idx_ = 0;
  behaviour_ = nullptr;
  speed_mult = 1.0;
  last_recalculation_ = engine::get_time();
  reset_path();
}

void RoamAI::reset_for_next_behaviour() {
  state_.reset();
  reset_path();
}

// Empties the list in place; putting a new list here would leave the movement component holding
// the old one.
void RoamAI::reset_path() { path->clear(); }

const AIPrefab* RoamAI::preset() const {
  const std::optional<NID> nid = unit_->get_roam_ai();
  return nid ? db().ai.get(*nid) : nullptr;
}

void RoamAI::set_next_behaviour() {
  const AIPrefab* prefab = preset();
  const std::size_t count = prefab ? prefab->behaviours.size() : 0;
  for (int tries = 0; count > 0 && tries < kMaxTries; ++tries) {
    // The preset is looked up afresh on each call, so the index may lie beyond a list that is now
    // shorter.
    if (behaviour_idx_ >= count) behaviour_idx_ = 0;
    const AIBehaviour& next = prefab->behaviours[behaviour_idx_];
    // Moves on before the condition is tested, so a failing behaviour is passed over. With three
    // behaviours and index 2, the third is tried and the index wraps to 0.
    behaviour_idx_ = (behaviour_idx_ + 1) % count;
    bool holds = next.condition.empty();
    if (!holds) {
      ConditionArgs args;
      args.unit1 = unit_;
      args.position = unit_->position;
      try {
        holds = conditions::evaluate(next.condition, args).truthy();
      } catch (const ScriptError&) {
        holds = false;
      }
    }
    if (holds) {
      // Points into the database's preset, so it stays valid only as long as that list of
      // behaviours is not changed.
      behaviour_ = &next;
      return;
    }
  }
  // Logged once, then silent until calc_state() makes an action again; otherwise it could repeat
  // every frame.
  if (!complained_no_behaviour_)
    QV_ERROR("No AI behaviour of {} with a valid condition was found", unit_->get_roam_ai().value_or(""));
  complained_no_behaviour_ = true;
  behaviour_idx_ = 0;
  behaviour_ = nullptr;
}

void RoamAI::think() {
  for (int round = 0; round < kMaxTries; ++round) {
    set_next_behaviour();
    if (!behaviour_) return;
    speed_mult = behaviour_->roam_speed / BASE_SPEED_DENOMINATOR;
    // True means the action name is not handled here, so another behaviour is tried at once. False
    // ends the search even when no target was found; the next frame then goes on to the following
    // behaviour.
    if (!calc_state()) return;
  }
  if (!complained_loop_)
    QV_ERROR("Infinite loop detected in {}'s {} AI", unit_->nid, unit_->get_roam_ai().value_or(""));
  complained_loop_ = true;
}

bool RoamAI::calc_state() {
  const std::string& action = behaviour_->action;
  const double proximity = behaviour_->desired_proximity;
  std::optional<roam::RoamAction> made;
  if (action == "Wait") {
    const Value& spec = behaviour_->target_spec;
    const std::int64_t wait = spec.is_int() ? spec.as_int() : 0;
    // Stores an end time, not a duration: a wait of 500 begun at 2000 ends at the first act()
    // after 2500. A target that is not an integer waits 0.
    made = roam::Wait{{unit_}, engine::get_time() + wait};
  } else if (action == "Move_to") {
    if (const auto target = approach()) made = roam::MoveTo{{unit_}, *target, proximity};
  } else if (action == "Move_away_from") {
    if (const auto tile = retreat()) made = roam::MoveTo{{unit_}, *tile, proximity};
  } else if (action == "Interact") {
    if (auto region = find_region()) made = roam::Interact{{unit_}, std::move(region), proximity};
  } else if (action != "None") {
    return true;
  }
  // When nothing was made, the old state is left alone, so a unit re-aiming in act() keeps its
  // former target if none is in view now.
  if (made) {
    state_ = std::move(made);
    complained_no_behaviour_ = complained_loop_ = false;
  }
  return false;
}

std::vector<Point> RoamAI::targets_in_view() const {
  std::vector<Point> kept;
  if (!unit_->position) return kept;
  const ReachDistances reach = reach_distances(*unit_);
  for (const Point target : get_targets(game_, *unit_, *behaviour_))
    if (in_view(manhattan(*unit_->position, target), behaviour_->view_range, reach)) kept.push_back(target);
  return kept;
}

std::optional<Point> RoamAI::approach() const {
  const std::vector<Point> targets = targets_in_view();
  if (targets.empty()) return std::nullopt;
  // Targets are found only for a unit with a position, so a non-empty list makes this dereference
  // valid. Among equally near targets the first one wins.
  const Point own = *unit_->position;
  return *std::min_element(targets.begin(), targets.end(),
                           [&](Point a, Point b) { return manhattan(own, a) < manhattan(own, b); });
}

std::optional<Point> RoamAI::retreat() const {
  if (!game_.path_system || !unit_->position) return std::nullopt;
  return flee_tile(*unit_->position, targets_in_view(), game_.path_system->get_valid_moves(*unit_));
}

std::shared_ptr<RegionObject> RoamAI::find_region() const {
  const LevelObject* level = game_.level();
  if (!level || !unit_->position) return nullptr;
  const Point own = *unit_->position;
  const std::string wanted = behaviour_->target_spec.is_string() ? behaviour_->target_spec.as_string() : "";
  std::shared_ptr<RegionObject> best;
  int best_distance = std::numeric_limits<int>::max();
  for (const auto& region : level->regions) {
    if (region->region_type != RegionType::EVENT || region->sub_nid.value_or("") != wanted) continue;
    if (!region->condition.empty()) {
      ConditionArgs args;
      args.unit1 = unit_;
      // Lets the condition refer to the region being tested under the name "region".
      args.local_args = Value::dict({{Value("region"), Value::make_object("RegionObject", Value(region->nid))}});
      try {
        if (!conditions::evaluate(region->condition, args).truthy()) continue;
      } catch (const ScriptError&) {
        QV_WARNING("Could not evaluate region conditional {}", region->condition);
        continue;
      }
    }
    int distance = std::numeric_limits<int>::max();
    for (const Point tile : region->get_all_positions()) distance = std::min(distance, manhattan(own, tile));
    // The strict comparison keeps the earlier region on a tie: distances 5, 3, 3 choose the
    // second. Testing best first lets a region without tiles be chosen, as its distance stays at
    // the maximum.
    if (!best || distance < best_distance) {
      best = region;
      best_distance = distance;
    }
  }
  return best;
}

// Prefers the sprite's fractional position, so that distances shrink smoothly between tiles, and
// falls back on the unit's tile.
Vec2 RoamAI::roam_position() const {
  if (const auto roaming = unit_->sprite().get_roam_position()) return {roaming->first, roaming->second};
  const Point tile = unit_->position.value_or(Point{});
  return {double(tile.x), double(tile.y)};
}

void RoamAI::act() {
  switch (roam::action_type(state_)) {
    case RoamAIAction::NONE:
      return;
    case RoamAIAction::MOVE: {
      const std::int64_t now = engine::get_time();
      if (now - last_recalculation_ >= RECALCULATE_TIME) {
        // A moving target: aim again, then walk a fresh path.
        calc_state();
        // make_path() keeps a path that already leads to the target, so it must be emptied here
        // for the new one to start from the unit's present tile.
        reset_path();
        if (const auto* moving = std::get_if<roam::MoveTo>(&*state_)) make_path(moving->target);
        last_recalculation_ = now;
      }
      // behaviour_ has not changed since this state was made, so re-aiming gives another MoveTo or
      // leaves the old one, and the get cannot throw.
      const auto& move = std::get<roam::MoveTo>(*state_);
      move_toward(move.target, move.desired_proximity);
      return;
    }
    case RoamAIAction::WAIT:
      if (engine::get_time() > std::get<roam::Wait>(*state_).time) reset_for_next_behaviour();
      return;
    case RoamAIAction::INTERACT: {
      // A copy, because interact() may end by clearing state_, which would destroy a referenced
      // action while it is in use.
      const roam::Interact interaction = std::get<roam::Interact>(*state_);
      if (const auto centre = interaction.region ? interaction.region->center() : std::nullopt) make_path(*centre);
      interact(interaction);
      return;
    }
  }
}

void RoamAI::move_toward(std::optional<Point> target, double proximity) {
  if (!target) {
    reset_for_next_behaviour();
    return;
  }
  const Vec2 at = roam_position();
  // The movement component drops the last waypoint once the unit's tile is
  // the target and then slows to a stop short of the tile's middle, so a
  // unit standing on its target has arrived whatever the proximity.
  const bool on_target = path->empty() && unit_->position == *target;
  // The distance is Manhattan over fractions: from (3.5, 2) to (5, 2) it is 1.5, so a proximity of
  // 1 is met once x reaches 4.
  if (on_target || std::abs(at.x - target->x) + std::abs(at.y - target->y) <= proximity) {
    reset_for_next_behaviour();
    return;
  }
  make_path(*target);
}

void RoamAI::make_path(Point target) {
  // The path is stored goal first, so its front shows where it leads. A front of (5, 2) is kept
  // for target (5, 2) and rebuilt for (5, 3).
  const bool stale = !path->empty() && (path->front().x != target.x || path->front().y != target.y);
  if (!path->empty() && !stale) return;
  path->clear();
  if (!game_.path_system || !unit_->position) return;
  PathSystem::PathOptions options;
  options.free_movement = true;
  for (const Point tile : game_.path_system->get_path(*unit_, target, options))
    path->emplace_back(double(tile.x), double(tile.y));
}

void RoamAI::interact(const roam::Interact& action) {
  if (!action.region || !unit_->position) return;
  const Point own = *unit_->position;
  std::optional<Point> reached;
  // Picks the nearest tile within the proximity: with tiles 2 and 1 away and a proximity of 2, the
  // one at distance 1 is taken.
  for (const Point tile : action.region->get_all_positions())
    if (manhattan(own, tile) <= action.desired_proximity && (!reached || manhattan(own, tile) < manhattan(own, *reached)))
      reached = tile;
  // Still too far away: the state is kept, so the unit walks on and tries again next frame.
  if (!reached) return;
  bool started = false;
  if (game_.events) {
    EventTrigger trigger{.nid = action.region->sub_nid.value_or(""), .unit1 = unit_, .position = reached,
                         .region = action.region};
    started = game_.events->trigger(trigger);
    // The general trigger is sent only if the region's own one started nothing, so one interaction
    // does not set off both.
    if (!started) {
      trigger.nid = "on_region_interact";
      started = game_.events->trigger(trigger);
    }
  }
  if (started) {
    if (action.region->only_once) action::apply(std::make_shared<RemoveRegion>(action.region));
    action::apply(std::make_shared<HasAttacked>(unit_));
  }
  // Done even when no event started, so the unit moves on to its next behaviour and does not retry
  // the region every frame.
  reset_for_next_behaviour();
}

}  // namespace qv
