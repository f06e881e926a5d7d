#include "engine/ai/ai_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/database/ai_prefab.h"
#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/ai_allegiance_actions.h"
#include "engine/actions/item_actions.h"
#include "engine/actions/markers.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/region_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/ai/ai_targets.h"
#include "engine/board/game_board.h"
#include "engine/board/target_system.h"
#include "engine/combat/combat_interaction.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/resolve_policy.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/map_view_interfaces.h"
#include "engine/core/reach_painter.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/unit_object.h"
#include "engine/pathfinding/path_system.h"
#include "engine/platform/frame_time.h"
#include "engine/rules/conditions.h"
#include "engine/rules/item_funcs.h"
#include "utilities/constants.h"
#include "utilities/logging.h"

namespace qv {
namespace {

constexpr int kSkipSpeed = 10;  // ms a tile while fast-forwarding

int manhattan(Point a, Point b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

const AIPrefab* preset_of(const UnitObject& unit) {
  const std::optional<NID> nid = unit.get_ai();
  return nid ? db().ai.get(*nid) : nullptr;
}

bool is_primary(const std::string& action) { return action == "Attack" || action == "Support" || action == "Steal"; }

// The first of the candidates with the highest score, candidates visited
// in their set order (by x, then y).
template <typename Score>
std::optional<Point> best_of(const std::set<Point>& candidates, Score&& score) {
  std::optional<Point> best;
  double best_score = 0.0;
  for (const Point pos : candidates) {
    const double s = score(pos);
    if (!best || s > best_score) {
      best = pos;
      best_score = s;
    }
  }
  return best;
}

}  // namespace

AIController::AIController(GameState& game) : game_(game) {}

AIController::~AIController() = default;

void AIController::reset() {
  AIDriver::reset();
  state_ = ThinkState::Init;
  behaviour_idx_ = 0;
  behaviour_ = nullptr;
  primary_.reset();
  secondary_.reset();
}

void AIController::finalize() { action::apply(std::make_shared<MarkActionGroupEnd>("ai")); }

void AIController::clean_up() {
  goal_position.reset();
  goal_target.reset();
  goal_item.reset();
}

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

AIDriver::ActResult AIController::act() {
  ActResult result;
  if (!unit_) return result;
  if (stands_in_interrupting_region()) interrupt();
  if (!move_ai_complete) {
    if (think()) {
      result.change = move();
      move_ai_complete = true;
    }
  } else if (!attack_ai_complete) {
    result.change = attack();
    attack_ai_complete = true;
  } else if (!canto_ai_complete) {
    if (unit_->has_attacked() && skill_system::has_canto(*unit_, nullptr)) {
      action::apply(std::make_shared<SetMovementLeft>(unit_, skill_system::canto_movement(*unit_, nullptr)));
      canto_retreat();
      result.change = move();
    }
    canto_ai_complete = true;
  }
  result.did_something = did_something;
  return result;
}

bool AIController::think() {
  const std::int64_t frame_start = engine::get_time();
  bool success = false;
  did_something = false;
  while (true) {
    // Tested before the step, which runs anyway: every call does one step.
    const bool over_time = engine::get_true_time() - frame_start >= FRAMERATE / 2;
    if (state_ == ThinkState::Init) {
      clean_up();
      set_next_behaviour();
      if (!behaviour_) {
        state_ = ThinkState::Done;
      } else if (is_primary(behaviour_->action)) {
        primary_ = std::make_unique<PrimaryAI>(game_, unit_, get_true_valid_moves(), *behaviour_);
        state_ = ThinkState::Primary;
      } else if (behaviour_->action == "Interact" || behaviour_->action == "Move_to") {
        secondary_ = std::make_unique<SecondaryAI>(game_, unit_, *behaviour_);
        state_ = ThinkState::Secondary;
      } else if (behaviour_->action == "Move_away_from") {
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
        if (goal_target) {
          success = group_check(true);
          state_ = ThinkState::Done;
        } else {
          secondary_ = std::make_unique<SecondaryAI>(game_, unit_, *behaviour_);
          state_ = ThinkState::Secondary;
        }
      } else if (over_time) {
        primary_->quick_move(primary_->orig_pos());
      }
    } else if (state_ == ThinkState::Secondary) {
      const SecondaryAI::Step step = secondary_->run();
      goal_position = step.position;
      if (step.done) {
        secondary_.reset();
        if (goal_position) {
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

void AIController::ai_group_ping(AIGroupObject& group) {
  action::apply(std::make_shared<AIGroupPing>(group.nid));
  for (const auto& other : game_.units())
    if (other->team == unit_->team && other->ai_group == group.nid && !other->has_moved() && !other->has_attacked())
      other->has_run_ai = false;
}

bool AIController::condition_holds(const AIBehaviour& behaviour) {
  if (behaviour.condition.empty()) return true;
  ConditionArgs args;
  args.unit1 = unit_;
  args.position = unit_->position;
  try {
    return conditions::evaluate(behaviour.condition, args).truthy();
  } catch (const ScriptError& error) {
    if (failed_conditions_.insert(behaviour.condition).second)
      QV_WARNING("AI behaviour condition {} could not be evaluated: {}", behaviour.condition, error.what());
    return false;
  }
}

void AIController::set_next_behaviour() {
  const AIPrefab* preset = preset_of(*unit_);
  const std::size_t count = preset ? preset->behaviours.size() : 0;
  while (behaviour_idx_ < count) {
    const AIBehaviour& next = preset->behaviours[behaviour_idx_++];
    if (condition_holds(next)) {
      behaviour_ = &next;
      return;
    }
  }
  behaviour_idx_ = 0;
  behaviour_ = nullptr;
}

std::set<Point> AIController::get_true_valid_moves() const {
  const bool group_active = unit_->ai_group && game_.ai_group_active(*unit_->ai_group);
  if (behaviour_ && behaviour_->view_range == -1 && !group_active)
    return unit_->position ? std::set<Point>{*unit_->position} : std::set<Point>{};
  std::set<Point> moves = game_.path_system->get_valid_moves(*unit_);
  for (const auto& other : game_.units())
    if (other->position && other->nid != unit_->nid) moves.erase(*other->position);
  return moves;
}

bool AIController::move() {
  if (!goal_position || goal_position == unit_->position) return false;
  const Point goal = *goal_position;
  const std::optional<Positions> warp = skill_system::witch_warp(*unit_);
  const bool warp_tile = warp && std::find(warp->begin(), warp->end(), goal) != warp->end();
  if (warp_tile && !game_.path_system->get_valid_moves(*unit_, {.witch_warp = false}).contains(goal)) {
    action::apply(std::make_shared<Warp>(unit_, goal));
    return true;
  }
  std::vector<Point> path = game_.path_system->get_path(*unit_, goal);
  game_.state().change("movement");
  action::apply(std::make_shared<MarkActionGroupStart>(unit_, "ai"));
  action::apply(std::make_shared<Move>(unit_, goal, std::move(path), false, true, do_skip ? kSkipSpeed : 0));
  return true;
}

bool AIController::attack() {
  if (goal_target) {
    if (!goal_item || !available(*unit_, *goal_item)) return false;
    const auto items = get_all_items(*unit_);
    if (std::find(items.begin(), items.end(), goal_item) != items.end() && unit_->can_equip(*goal_item))
      action::apply(std::make_shared<EquipItem>(unit_, goal_item));
    const Point target = *goal_target;
    ReachPainter* painter = game_.highlight ? game_.highlight->reach_painter() : nullptr;
    const bool weapon = item_system::is_weapon(unit_.get(), goal_item.get());
    if (painter && (weapon || item_system::is_spell(unit_.get(), goal_item.get()))) {
      painter->remove_all_highlights();
      const Positions splash = item_system::splash_positions(unit_.get(), goal_item.get(), target);
      const std::set<Point> splash_tiles(splash.begin(), splash.end());
      if (weapon) {
        painter->display_possible_attacks({target});
        painter->display_possible_attacks(splash_tiles, true);
      } else {
        painter->display_possible_spell_attacks({target});
        painter->display_possible_spell_attacks(splash_tiles, true);
      }
    }
    UnitObject* defender = game_.board->get_unit(target);
    if (defender) {
      const auto [ours, theirs] = game_.target_system->find_strike_partners(unit_.get(), defender, goal_item.get());
      unit_->strike_partner = ours ? game_.shared_unit(*ours) : nullptr;
      defender->strike_partner = theirs ? game_.shared_unit(*theirs) : nullptr;
    }
    if (defender && item_system::targets_items(unit_.get(), goal_item.get())) {
      std::vector<std::pair<int, std::shared_ptr<ItemObject>>> legal;
      for (const auto& candidate : defender->items)
        if (item_system::item_restrict(unit_.get(), goal_item.get(), defender, candidate.get()))
          legal.emplace_back(item_system::sell_price(unit_.get(), candidate.get()).value_or(0), candidate);
      std::stable_sort(legal.begin(), legal.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      // With no legal item nothing is marked.
      if (!legal.empty()) 
        goal_item->data.set_item(Value("target_item"), Value(static_cast<std::int64_t>(legal.back().second->uid)));
    }
    if (game_.interaction) game_.interaction->start_combat(unit_, target, goal_item, do_skip, true);
    else QV_WARNING("{} cannot strike: the game has no combat interaction", unit_->nid);
    return true;
  }
  if (goal_position && behaviour_ && behaviour_->action == "Interact") return interact();
  return false;
}

bool AIController::interact() {
  std::shared_ptr<RegionObject> found;
  for (const auto& region : game_.level() ? game_.level()->regions : decltype(game_.level()->regions){}) {
    if (region->region_type != RegionType::EVENT || !region->contains(*goal_position) ||
        !behaviour_->target_spec.is_string() || region->sub_nid != behaviour_->target_spec.as_string())
      continue;
    if (!region->condition.empty()) {
      ConditionArgs args;
      args.unit1 = unit_;
      args.position = goal_position;
      args.local_args = Value::dict({{"region", Value::make_object("RegionObject", Value(region->nid))}});
      try {
        if (!conditions::evaluate(region->condition, args).truthy()) continue;
      } catch (const ScriptError&) {
        QV_WARNING("Could not evaluate region conditional {}", region->condition);
        continue;
      }
    }
    found = region;
    break;
  }
  if (!found || !game_.events) return false;
  EventTrigger own{found->sub_nid.value_or(""), unit_, unit_->position, found};
  bool ran = game_.events->trigger(own);
  if (!ran) ran = game_.events->trigger(EventTrigger{"on_region_interact", unit_, unit_->position, found});
  if (!ran) return false;
  if (found->only_once) action::apply(std::make_shared<RemoveRegion>(found));
  action::apply(std::make_shared<HasAttacked>(unit_));
  return true;
}

void AIController::canto_retreat() {
  const std::set<Point> moves = get_true_valid_moves();
  const std::vector<Point> candidates(moves.begin(), moves.end());
  goal_position = farthest_from_enemies(game_, *unit_, candidates, unit_->position.value_or(Point{}), false);
}

bool AIController::smart_retreat() {
  const std::set<Point> candidates = get_true_valid_moves();
  const Point own = unit_->position.value_or(Point{});
  const ReachDistances reach = reach_distances(*unit_);
  const int view = behaviour_->view_range;
  std::set<Point> seen;
  double fx = 0.0;
  double fy = 0.0;
  int kept = 0;
  for (const Point target : get_targets(game_, *unit_, *behaviour_)) {
    if (!seen.insert(target).second) continue;
    const int distance = manhattan(own, target);
    const bool in_view = view == -4   ? true
                         : view == -3 ? distance < reach.double_move
                         : view == -2 ? distance < reach.single_move
                         : view == -1 ? distance < reach.zero_move
                                      : distance < view;
    if (!in_view) continue;
    ++kept;
    // A target on the unit's own tile points nowhere.
    if (distance == 0) continue;
    fx += static_cast<double>(own.x - target.x) / distance;
    fy += static_cast<double>(own.y - target.y) / distance;
  }
  if (kept == 0 || candidates.size() <= 1) return false;
  fx /= kept;
  fy /= kept;
  goal_position = best_of(candidates, [&](Point pos) { return (pos.x - own.x) * fx + (pos.y - own.y) * fy; });
  return true;
}

}  // namespace qv
