/*
 * Works through a list of target tiles, one for each call of run(), and keeps the path with the
 * best score. Once the list is empty, run() turns the best path into this turn's destination,
 * refills the list for a single wider pass, or finishes without a position. The limit from
 * get_limit() governs both the first filtering of targets and the path searches, and it grows when
 * the search widens. Callers repeat run() until it reports done.
 */
#include "engine/ai/secondary_ai.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "data/database/ai_prefab.h"
#include "data/database/database.h"
#include "engine/ai/combat_estimate.h"
#include "engine/board/game_board.h"
#include "engine/board/movement_rules.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/pathfinding/astar.h"
#include "engine/pathfinding/path_system.h"
#include "engine/rules/combat_calcs.h"
#include "engine/rules/item_funcs.h"
#include "utilities/logging.h"

namespace qv {
namespace {

constexpr int kWholeMap = -4;
constexpr int kTwoMoves = -3;
constexpr int kOneMove = -2;
constexpr int kGuard = -1;
constexpr int kWidenedLimit = 99;

int secondary_manhattan(Point a, Point b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

bool group_active(const GameState& game, const UnitObject& unit) {
  return unit.ai_group && game.ai_group_active(*unit.ai_group);
}

bool primary_action(const AIBehaviour& behaviour) {
  return behaviour.action == "Attack" || behaviour.action == "Support" || behaviour.action == "Steal";
}

}  // namespace

SecondaryAI::SecondaryAI(GameState& game, std::shared_ptr<UnitObject> unit, const AIBehaviour& behaviour)
    : game_(game), unit_(std::move(unit)), behaviour_(behaviour) {
  // A whole-map view or an active group starts with the two-move range, so nearer targets are
  // tried first and the costly wide pass runs only if none of them can be scored.
  view_range_ = behaviour_.view_range == kWholeMap || group_active(game_, *unit_) ? kTwoMoves : behaviour_.view_range;
  all_targets_ = get_targets(game_, *unit_, behaviour_);
  reach_ = reach_distances(*unit_);
  // Has to come last: it filters the gathered targets by a limit that may be read from the reach
  // distances.
  reset();
}

int SecondaryAI::get_limit() const {
  if (widen_flag_ || view_range_ == kWholeMap) return kWidenedLimit;
  if (view_range_ == kTwoMoves) return reach_.double_move;
  // No distance is at or below -1, so that limit empties the first list. An "Attack" with view
  // range -2 therefore finds nothing here, while a non-primary action searches up to the single
  // move.
  if (view_range_ == kOneMove) return primary_action(behaviour_) ? -1 : reach_.single_move;
  if (view_range_ == kGuard) return -1;
  return view_range_;
}

void SecondaryAI::reset() {
  max_tp_.reset();
  best_target_.reset();
  best_path_.clear();
  available_targets_.clear();
  const int limit = get_limit();
  const Point own = unit_->position.value_or(Point{});
  for (const Point target : all_targets_)
    if (secondary_manhattan(own, target) <= limit) available_targets_.push_back(target);
}

std::vector<Point> SecondaryAI::get_path(Point goal) {
  GameBoard& board = *game_.board;
  const Point own = unit_->position.value_or(Point{});
  AStar search(own, goal, board.get_movement_grid(movement_funcs::get_movement_group(*unit_)), workspace_);
  // A unit's tile cannot be entered, so its neighbour reaches it; an event,
  // a terrain or an empty position must be reached itself.
  const std::string& kind = behaviour_.target;
  const bool adj_good_enough =
      !(kind == "Event" || kind == "Terrain" || (kind == "Position" && !board.get_unit(goal)));
  // A unit with pass_through skips the board's check of which tiles its team may cross.
  const bool anywhere = skill_system::pass_through(*unit_);
  return search.process([&](Point pos) { return anywhere || board.can_move_through(unit_->team, pos); },
                        adj_good_enough, get_limit(), unit_->get_movement());
}

SecondaryAI::Step SecondaryAI::run() {
  if (!available_targets_.empty()) {
    // Targets are taken from the back and only a strictly better score replaces the best, so of
    // equal targets the one later in the list wins.
    const Point target = available_targets_.back();
    available_targets_.pop_back();
    std::vector<Point> path = get_path(target);
    if (path.empty()) {
      QV_INFO("No valid path to {}.", fmt::format("({}, {})", target.x, target.y));
      return {};
    }
    const std::optional<double> tp = compute_priority(target, static_cast<int>(path.size()));
    // The first score is accepted whatever its value. An empty best is needed for that, because
    // the path term drops below 0 from 55 tiles on.
    if (tp && (!max_tp_ || *tp > *max_tp_)) {
      max_tp_ = tp;
      best_target_ = target;
      best_path_ = std::move(path);
    }
    return {};
  }
  if (best_target_) {
    const BoundedGrid<Node> grid = game_.board->get_movement_grid(movement_funcs::get_movement_group(*unit_));
    return {true, game_.path_system->travel_algorithm(best_path_, unit_->movement_left(), *unit_, grid)};
  }
  // The behaviour's own view range is tested because the working one was replaced in the
  // constructor. The flag allows only one widening, without which an unreachable target would
  // restart the search forever.
  if ((behaviour_.view_range == kWholeMap || group_active(game_, *unit_)) && !widen_flag_) {
    QV_INFO("Widening search!");
    widen_flag_ = true;
    view_range_ = kWholeMap;
    // The full list is taken without the distance filter of reset(), leaving it to the path search
    // to rule targets out.
    available_targets_ = all_targets_;
    return {};
  }
  return {true, std::nullopt};
}

std::optional<double> SecondaryAI::compute_priority(Point target, int distance) const {
  // Only the first `count` entries are averaged, so a term that does not apply adds no weight. An
  // "Attack" on a tile without a unit is scored by its path alone.
  std::array<std::pair<double, double>, 4> terms{};
  std::size_t count = 0;
  if (distance == 0) distance = secondary_manhattan(unit_->position.value_or(Point{}), target);
  // The logarithm makes early tiles matter more than later ones: a path of 1 gives 1.0, and one of
  // 8 about 0.48.
  terms[count++] = {1.0 - std::log(static_cast<double>(distance)) / 4.0, 60.0};
  UnitObject* there = game_.board->get_unit(target);
  const std::string& action = behaviour_.action;
  if (action == "Attack" && there) {
    const std::optional<AttackTerms> attack = default_priority(*there);
    if (!attack) return std::nullopt;
    terms[count++] = {attack->damage, 15.0};
    terms[count++] = {attack->status, 10.0};
    terms[count++] = {attack->weakness, 15.0};
  } else if (action == "Support" && there) {
    if (there == unit_.get()) return std::nullopt;
    const int hp_max = there->get_max_hp();
    // The share of HP lost outweighs the path: an ally at half HP with a path of 1 scores (60 +
    // 50) / 160, about 0.69.
    const double help = hp_max <= 0 ? 0.0 : static_cast<double>(hp_max - there->get_hp()) / hp_max;
    terms[count++] = {std::clamp(help, 0.0, 1.0), 100.0};
  } else if (action == "Steal" && there) {
    return std::nullopt;
  } else if (action == "Interact") {
    // An occupied tile is not dropped but scores lower: with a path of 1 it gets 60 / 75 = 0.8, a
    // free one 1.0.
    terms[count++] = {there ? 0.0 : 1.0, 15.0};
  }
  return ai_estimate::weighted_mean(std::span(terms.data(), count));
}

// Compares the available items without equipping them or moving the unit, so the figures are read
// from where it stands now.
std::optional<SecondaryAI::AttackTerms> SecondaryAI::default_priority(UnitObject& enemy) const {
  const int hp_max = enemy.get_max_hp();
  // A target without HP to lose shows no weakness.
  const double weakness = hp_max <= 0 ? 0.0 : static_cast<double>(hp_max - enemy.get_hp()) / hp_max;
  ItemObject* def_item = resolve_weapon(&enemy);
  const bool zero_damage_counts = db().constants.is_on("attack_zero_dam");
  const bool zero_hit_counts = db().constants.is_on("attack_zero_hit");
  std::optional<AttackTerms> best;
  double best_value = 0.0;
  for (const auto& item : get_all_items(*unit_)) {
    if (!available(*unit_, *item)) continue;
    const double status = item->components.contains("status_on_hit") ? 1.0 : 0.0;
    // Unset means the item offers no usable strike, which differs from an expected damage of 0
    // that a constant allows. Only an unset value without a status effect rules the item out
    // below.
    std::optional<double> expected;
    if (item_system::is_weapon(unit_.get(), item.get()) || item_system::is_spell(unit_.get(), item.get())) {
      // A figure the calculator does not answer reads as 0.
      const int raw = ai_estimate::damage(*unit_, enemy, item.get(), def_item, "attack");
      const double hit = ai_estimate::accuracy(*unit_, enemy, item.get(), def_item, "attack");
      if ((raw > 0 || zero_damage_counts) && (hit > 0.0 || zero_hit_counts)) expected = raw * hit;
    }
    if (!expected && status == 0.0) continue;
    // Damage 8 at accuracy 0.75 is 6 expected, or 0.3 of 20 maximum HP; anything beyond the
    // maximum counts as 1.0.
    const double damage =
        expected && *expected != 0.0 ? (hp_max <= 0 ? 1.0 : std::min(*expected / hp_max, 1.0)) : 0.0;
    // A status effect is worth half a full HP bar when items are ranked: 0.4 damage with status
    // gives 0.9 and beats a plain 0.8.
    const double value = damage + status / 2.0;
    if (!best || value > best_value) {
      best = AttackTerms{damage, status, weakness};
      best_value = value;
    }
  }
  return best;
}

}  // namespace qv
