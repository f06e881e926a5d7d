/*
 * Plays the acting team's units one by one on the AI driver. Each update() makes sure a unit is
 * loaded and gives the driver one act(); when the driver reports no change and is done, the unit
 * is marked has_run_ai and dropped, so that the next update() picks another. With nobody left, the
 * driver is reset, the end-of-phase states are pushed and the marks are cleared. cur_unit_ and
 * cur_group_ carry the choice from frame to frame.
 */
#include "engine/screens/battle/ai_state.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/turn_actions.h"
#include "engine/component_system/resolve_policy.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/input_manager.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/ai_driver.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/map/level_view.h"
#include "engine/objects/ai_group_object.h"
#include "engine/objects/level_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/rules/phase_controller.h"
#include "engine/rules/unit_funcs.h"
#include "engine/screens/battle/phase_music.h"

namespace qv {
namespace {

// has_run_ai is tested beside finished() because update() makes a unit wait only if it did
// something. An idle unit stays unfinished, and without the mark it would be picked again and
// again.
bool candidate(const UnitObject& unit, const NID& team) {
  return unit.position && !unit.finished() && !unit.has_run_ai && unit.team == team;
}

}  // namespace

int ai_priority(const Database& database, const UnitObject& unit) {
  const std::optional<NID> nid = unit.get_ai();
  const AIPrefab* preset = nid ? database.ai.get(*nid) : nullptr;
  return preset ? preset->priority : 0;
}

// Two cases give -1: the unit is off the map, or no unit on the map counts it as an enemy. Terrain
// plays no part: from (2, 3) to an enemy at (5, 1) is 3 + 2 = 5.
int distance_to_closest_enemy(GameState& g, const UnitObject& unit) {
  if (!unit.position) return -1;
  int best = -1;
  for (const auto& other : g.get_all_units()) {
    if (other.get() == &unit || !other->position) continue;
    if (!truthy(skill_system::check_enemy(*other, const_cast<UnitObject*>(&unit)))) continue;
    const int d = std::abs(other->position->x - unit.position->x) + std::abs(other->position->y - unit.position->y);
    if (best < 0 || d < best) best = d;
  }
  return best;
}

AIState::AIState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

HookResult AIState::start() {
  GameState& g = game_context_.game_state();
  if (g.cursor) g.cursor->hide();
  cur_unit_.reset();
  cur_group_.reset();
  return HookResult::None;
}

HookResult AIState::begin() {
  fade_in_phase_music(game_context_);
  return HookResult::None;
}

// Follows the held key, not the event. Comparing it with do_skip means skip() and end_skip() are
// called only when the two disagree, not on every frame.
HookResult AIState::take_input(std::string_view) {
  AIDriver* ai = game_context_.game_state().ai.get();
  if (!ai) return HookResult::None;
  const bool held = game_context_.services().input().is_pressed("START");
  if (!ai->do_skip && held) ai->skip();
  else if (ai->do_skip && !held) ai->end_skip();
  return HookResult::None;
}

// With the "initiative" constant on, the tracker's current unit is the only choice, and null comes
// back once it has acted. Otherwise the team's candidates are sorted and the last unit's group is
// looked through first.
std::shared_ptr<UnitObject> AIState::get_next_unit(GameState& g) {
  if (game_context_.services().database().constants.is_on("initiative")) {
    auto acting = g.initiative ? g.initiative->get_current_unit() : nullptr;
    if (acting && acting->position && !acting->finished() && !acting->has_run_ai) return acting;
    return nullptr;
  }
  const NID team = g.phase ? g.phase->get_current() : NID("player");
  // Registry order, kept by a stable sort on the other two keys.
  struct Candidate {
    std::shared_ptr<UnitObject> unit;
    int priority;
    int distance;
  };
  std::vector<Candidate> candidates;
  for (const auto& unit : g.units())
    if (candidate(*unit, team))
      candidates.push_back(
          {unit, ai_priority(game_context_.services().database(), *unit), distance_to_closest_enemy(g, *unit)});
  if (candidates.empty()) return nullptr;
  // Distance only settles equal priorities. Units with priority and distance (20, 4), (10, 1) and
  // (20, 2) are played in the order third, first, second.
  const auto before = [](const Candidate& a, const Candidate& b) {
    if (a.priority != b.priority) return a.priority > b.priority;
    return a.distance < b.distance;  // -1, no enemy, comes first
  };
  std::stable_sort(candidates.begin(), candidates.end(), before);
  if (cur_group_) {
    // The search runs over the sorted list, so it finds the best-ranked member of the group, even
    // if a unit outside the group has a higher priority.
    const auto in_group = std::find_if(candidates.begin(), candidates.end(),
                                       [&](const Candidate& c) { return c.unit->ai_group == cur_group_; });
    if (in_group != candidates.end()) return in_group->unit;
    cur_group_.reset();
  }
  return candidates.front().unit;
}

void AIState::load_next_unit(GameState& g) {
  cur_unit_ = get_next_unit(g);
  if (cur_unit_) {
    // The stored position is brought up to date through an action, and only if it differs, so a
    // unit that stands where it stood adds no action.
    if (cur_unit_->position && cur_unit_->previous_position != cur_unit_->position)
      action::apply(std::make_shared<SetPreviousPosition>(cur_unit_));
    cur_group_ = cur_unit_->ai_group;
  } else {
    cur_group_.reset();
  }
  g.ai->load_unit(cur_unit_);
}

// Needs a unit that is on the map and a loaded driver, as neither is tested here; update() checks
// both first. A goal_target is preferred to a goal_position, and without either the camera centres
// on the unit alone.
void AIState::aim_camera(GameState& g, const UnitObject& unit) {
  const Point at = *unit.position;
  if (g.cursor) g.cursor->set_pos(at);
  LevelView* level = game_context_.level_view();
  Camera* camera = level ? level->camera() : nullptr;
  if (!camera) return;
  const std::optional<Point> goal = g.ai->goal_target ? g.ai->goal_target : g.ai->goal_position;
  if (goal) camera->set_center2(at, *goal);
  else camera->set_center(at.x, at.y);
}

HookResult AIState::update() {
  GameState& g = game_context_.game_state();
  if (!g.ai) return HookResult::None;
  // A unit that lost its position during its own turn is replaced here. It cannot be chosen again,
  // since get_next_unit() asks for a position in both of its branches.
  if (!cur_unit_ || !cur_unit_->position) load_next_unit(g);
  if (cur_unit_) {
    // Read before act(), so that a change of the flag during this call does not count: the camera
    // state is pushed only if the move was already complete beforehand.
    const bool moved_before = g.ai->move_ai_complete;
    const AIDriver::ActResult result = g.ai->act();
    if (result.change && cur_unit_->position) {
      aim_camera(g, *cur_unit_);
      if (moved_before && !g.ai->do_skip) g.state().change("move_camera");
    } else if (!result.change && g.ai->is_done()) {
      cur_unit_->has_run_ai = true;
      if (result.did_something) unit_funcs::wait(cur_unit_);
      g.ai->finalize();
      g.ai->reset();
      cur_unit_.reset();
    }
    return HookResult::None;
  }
  // No unit left: the phase is over.
  g.ai->end_skip();
  g.ai->reset();
  cur_unit_.reset();
  cur_group_.reset();
  if (const LevelObject* level = g.level())
    for (const auto& group : level->ai_groups) group->triggered.clear();
  // Pushed first so that it lies under status_endstep, which therefore runs before it.
  g.state().change("turn_change");
  g.state().change("status_endstep");
  finish();
  return HookResult::Repeat;
}

// Clears the mark on the units of all teams, not just the one that played. A mark left standing
// would keep its unit out of the next AI phase.
void AIState::finish() {
  for (const auto& unit : game_context_.game_state().units()) unit->has_run_ai = false;
}

}  // namespace qv
