// AIController's steps that act on the game: the move, the strike handed
// to the combat, the visit of a region, the canto step, the AI group's
// ping and the end of the unit's action group. The decision behind them
// (think and its queries) is in ai_decision.cpp.

#include "engine/ai/ai_controller.h"

#include <algorithm>

#include "engine/actions/action_runner.h"
#include "engine/actions/ai_allegiance_actions.h"
#include "engine/actions/item_actions.h"
#include "engine/actions/markers.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/region_actions.h"
#include "engine/actions/turn_actions.h"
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
#include "engine/rules/conditions.h"
#include "engine/rules/item_funcs.h"
#include "utilities/logging.h"

namespace qv {
namespace {

constexpr int kSkipSpeed = 10;  // ms a tile while fast-forwarding

}  // namespace

AIController::AIController(GameState& game) : game_(game) {}

AIController::~AIController() = default;

// Clears what one unit's decision left behind, so the next unit starts at its first behaviour.
// failed_conditions_ is not cleared, so a condition already reported stays quiet for later units
// too.
void AIController::reset() {
  AIDriver::reset();
  state_ = ThinkState::Init;
  behaviour_idx_ = 0;
  behaviour_ = nullptr;
  primary_.reset();
  secondary_.reset();
}

// Uses the same "ai" tag that move() gives its MarkActionGroupStart.
void AIController::finalize() { action::apply(std::make_shared<MarkActionGroupEnd>("ai")); }

// Runs at most one step a call, chosen by the three completion flags. While think() returns false,
// move_ai_complete stays unset and the next call resumes the decision. The attack step therefore
// starts on a later call than the move.
AIDriver::ActResult AIController::act() {
  ActResult result;
  if (!unit_) return result;
  // Tested on each call with a unit, so a region the unit has just moved into is noticed before
  // the attack step.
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
    // interact() applies HasAttacked after a visit, so a visit can lead to canto as well as a
    // strike.
    if (unit_->has_attacked() && skill_system::has_canto(*unit_, nullptr)) {
      // The canto allowance is set first, because canto_retreat() then asks for the valid moves
      // and move() walks to the tile it picks. If it picks none, move() returns false and the unit
      // stays.
      action::apply(std::make_shared<SetMovementLeft>(unit_, skill_system::canto_movement(*unit_, nullptr)));
      canto_retreat();
      result.change = move();
    }
    canto_ai_complete = true;
  }
  // think() rewrites this value on each of its calls, and the attack and canto steps just pass on
  // what the decision left.
  result.did_something = did_something;
  return result;
}

// Called from group_check() when the group triggers. Besides recording the ping, it clears
// has_run_ai on teammates of the group that have neither moved nor attacked, so they count as not
// yet run.
void AIController::ai_group_ping(AIGroupObject& group) {
  action::apply(std::make_shared<AIGroupPing>(game_, group.nid));
  for (const auto& other : game_.units())
    if (other->team == unit_->team && other->ai_group == group.nid && !other->has_moved() && !other->has_attacked())
      other->has_run_ai = false;
}

// Takes the unit to goal_position by warp or on foot. It returns false when there is no goal or
// the unit already stands on it, which tells act() that no screen changed.
bool AIController::move() {
  if (!goal_position || goal_position == unit_->position) return false;
  const Point goal = *goal_position;
  const std::optional<Positions> warp = skill_system::witch_warp(*unit_);
  const bool warp_tile = warp && std::find(warp->begin(), warp->end(), goal) != warp->end();
  // Warping is the fallback: a warp tile that can also be reached with warping switched off is
  // walked to like any other.
  if (warp_tile && !game_.path_system->get_valid_moves(*unit_, {.witch_warp = false}).contains(goal)) {
    action::apply(std::make_shared<Warp>(unit_, goal));
    return true;
  }
  std::vector<Point> path = game_.path_system->get_path(*unit_, goal);
  game_.state().change("movement");
  // Applied before the Move so that the move falls inside the group that finalize() closes.
  action::apply(std::make_shared<MarkActionGroupStart>(unit_, "ai"));
  action::apply(std::make_shared<Move>(unit_, goal, std::move(path), false, true, do_skip ? kSkipSpeed : 0));
  return true;
}

// Handles two outcomes of the decision. A goal_target means a strike with goal_item; without one,
// an "Interact" behaviour with a goal tile becomes a region visit. Otherwise nothing happens and
// the result is false.
bool AIController::attack() {
  if (goal_target) {
    // The item was chosen before the move was played, so its use is tested again here.
    if (!goal_item || !available(*unit_, *goal_item)) return false;
    // Equipping is optional: an item the unit does not hold or cannot equip skips this step and is
    // still used for the strike.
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
    // The target tile may hold no unit. Partners and item choice are then skipped, but the combat
    // still starts on the tile.
    UnitObject* defender = game_.board->get_unit(target);
    if (defender) {
      const auto [ours, theirs] = game_.target_system->find_strike_partners(unit_.get(), defender, goal_item.get());
      // Null is assigned too, so a partner from an earlier strike does not carry over into this
      // one.
      unit_->strike_partner = ours ? game_.shared_unit(*ours) : nullptr;
      defender->strike_partner = theirs ? game_.shared_unit(*theirs) : nullptr;
    }
    if (defender && item_system::targets_items(unit_.get(), goal_item.get())) {
      // Picks which of the defender's items to aim at: the legal one with the highest sell price,
      // where an item without a price counts as 0. The sort is ascending and stable and the last
      // entry is taken, so with prices 300, 800 and 800 the third item wins.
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

// Visits the first event region that covers the goal tile, matches the behaviour's target_spec and
// passes its condition. It dereferences goal_position and behaviour_ unchecked, relying on the
// test attack() makes before calling it.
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
        // A condition that is false or fails to evaluate only rules out this region; the loop goes
        // on to the next one.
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
  // The region's own event is tried first, and the general "on_region_interact" only if that ran
  // nothing. If neither runs, the region stays and the unit is not marked as having attacked.
  bool ran = game_.events->trigger(own);
  if (!ran) ran = game_.events->trigger(EventTrigger{"on_region_interact", unit_, unit_->position, found});
  if (!ran) return false;
  if (found->only_once) action::apply(std::make_shared<RemoveRegion>(found));
  action::apply(std::make_shared<HasAttacked>(unit_));
  return true;
}

}  // namespace qv
