/*
 * Runs a nested loop over items, targets and tiles that can pause after each step, its place held
 * in three indices. The constructor prepares the first item, and each call of run() then scores
 * one candidate or advances one index. A score is built from determine_utility() through
 * compute_priority() to default_priority(), which read the combat figures while the unit holds the
 * item and stands on the tile being tried. Callers have to repeat run() until it reports done,
 * because only that last step puts the unit and its weapon back.
 */
#include "engine/ai/primary_ai.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "data/database/ai_prefab.h"
#include "data/database/database.h"
#include "engine/ai/ai_targets.h"
#include "engine/ai/combat_estimate.h"
#include "engine/ai/test_moves.h"
#include "engine/board/game_board.h"
#include "engine/board/line_of_sight.h"
#include "engine/board/target_system.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/resolve_policy.h"
#include "engine/component_system/skill_commands.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/combat_calcs.h"
#include "engine/rules/item_funcs.h"
#include "utilities/logging.h"

namespace qv {
namespace {

int primary_manhattan(Point a, Point b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

std::string tile_text(Point p) { return fmt::format("({}, {})", p.x, p.y); }

// The preset's balance of attack and self-preservation; -1 would divide by
// zero, so it reads as 0.
double offense_bias(const UnitObject& unit) {
  const std::optional<NID> ai_nid = unit.get_ai();
  const AIPrefab* preset = ai_nid ? db().ai.get(*ai_nid) : nullptr;
  const double bias = preset ? preset->offense_bias : 2.0;
  // Without a preset the bias is 2.0, so a bias of -1 proves that the preset exists and its nid
  // can be read in the warning.
  if (bias == -1.0) {
    QV_WARNING("AI {}: an offense bias of -1 is read as 0", preset->nid);
    return 0.0;
  }
  return bias;
}

// "Steal" tries nothing but the extra abilities of that name. Other actions take the available
// items, then the available extra commands of held items, then the extra abilities without an
// availability check. The order matters: of equal scores the earlier item wins.
std::vector<std::shared_ptr<ItemObject>> items_to_try(UnitObject& unit, const AIBehaviour& behaviour) {
  std::vector<std::shared_ptr<ItemObject>> items;
  const ExtraAbilities abilities = skill_system::get_extra_abilities(unit);
  if (behaviour.action == "Steal") {
    for (const auto& [name, item] : abilities)
      if (name == "Steal") items.push_back(item);
    return items;
  }
  for (const auto& item : get_all_items(unit))
    if (available(unit, *item)) items.push_back(item);
  for (const auto& item : unit.items)
    if (std::optional<ItemObjectPtr> command = item_system::extra_command(&unit, item.get()))
      if (*command && available(unit, **command)) items.push_back(*command);
  for (const auto& [name, item] : abilities) items.push_back(item);
  return items;
}

}  // namespace

PrimaryAI::PrimaryAI(GameState& game, std::shared_ptr<UnitObject> unit, std::set<Point> valid_moves,
                     const AIBehaviour& behaviour)
    : game_(game), unit_(std::move(unit)), behaviour_(behaviour), valid_moves_(std::move(valid_moves)) {
  orig_pos_ = unit_->position.value_or(Point{});
  // The weapon equipped now comes back at the end, whatever was tried.
  orig_item_ = unit_->get_weapon();
  items_ = items_to_try(*unit_, behaviour_);
  behaviour_targets_ = get_targets(game_, *unit_, behaviour_);
  // This equips the first item at once, so the original weapon has to be read before it.
  item_setup();
}

void PrimaryAI::quick_move(Point tile) { ai_test_moves::place(unit_, tile); }

void PrimaryAI::equip(const std::shared_ptr<ItemObject>& item) { ai_test_moves::equip(unit_, item); }

void PrimaryAI::item_setup() {
  // With no item left nothing is prepared. The lists may then be stale, but run() checks the item
  // index first and never reads them.
  if (item_index_ >= items_.size()) return;
  equip(items_[item_index_]);
  get_all_valid_targets();
  get_possible_moves();
}

void PrimaryAI::get_all_valid_targets() {
  ItemObject& item = *items_[item_index_];
  TargetSystem::Tiles targets = game_.target_system->get_ai_targets(*unit_, valid_moves_, {items_[item_index_]});
  // An item whose range includes 0 can be aimed at the tile the unit stands on, so the reachable
  // tiles become targets too, but only when the item has some target already.
  if (!targets.empty() && get_range(unit_.get(), item).contains(0))
    targets.insert(valid_moves_.begin(), valid_moves_.end());
  valid_targets_.assign(targets.begin(), targets.end());
}

void PrimaryAI::get_possible_moves() {
  // Clearing first leaves the list empty when an index is past its end, which makes run() advance
  // instead of scoring old tiles.
  possible_moves_.clear();
  if (target_index_ >= valid_targets_.size() || item_index_ >= items_.size()) return;
  possible_moves_ = game_.target_system->get_possible_attack_positions(*unit_, valid_targets_[target_index_],
                                                                       valid_moves_, *items_[item_index_]);
}

// The loops are tested from the outermost inwards, so an exhausted list costs a step of its own.
// One item with one target and two tiles takes five calls: two score, one advances the target, one
// advances the item, and the last restores the unit and reports done.
PrimaryAI::Step PrimaryAI::run() {
  if (item_index_ >= items_.size()) {
    quick_move(orig_pos_);
    equip(orig_item_);
    return {true, best_target_, best_position_, best_item_};
  }
  if (target_index_ >= valid_targets_.size()) {
    // The move index is already 0 here, since the target index grows only in the branch below,
    // which resets it.
    target_index_ = 0;
    ++item_index_;
    item_setup();
  } else if (move_index_ >= possible_moves_.size()) {
    move_index_ = 0;
    ++target_index_;
    get_possible_moves();
  } else {
    const Point target = valid_targets_[target_index_];
    const std::shared_ptr<ItemObject>& item = items_[item_index_];
    // With 11 or more targets only one tile is scored for each target, which bounds the work; with
    // 10 or fewer every possible tile is tried.
    const bool crowded = valid_targets_.size() > 10;
    const Point move = crowded ? farthest_from_enemies() : possible_moves_[move_index_];
    if (unit_->position != move) quick_move(move);
    bool counts = true;
    // An empty range fails before its largest value is asked for. A candidate that fails the sight
    // check is not scored, but the move index still advances.
    if (db().constants.is_on("line_of_sight") && !item_system::ignore_line_of_sight(unit_.get(), item.get())) {
      const ItemRange range = get_range(unit_.get(), *item);
      counts = !range.empty() && !line_of_sight({move}, {target}, range.largest()).empty();
    }
    if (counts) determine_utility(move, target, item);
    move_index_ = crowded ? possible_moves_.size() : move_index_ + 1;
  }
  return {false, best_target_, best_position_, best_item_};
}

// Without enemies on the map the current tile is used. That access is valid because run() has
// already checked the move index against the list.
Point PrimaryAI::farthest_from_enemies() const {
  return qv::farthest_from_enemies(game_, *unit_, possible_moves_, orig_pos_, true)
      .value_or(possible_moves_[move_index_]);
}

void PrimaryAI::determine_utility(Point move, Point target, const std::shared_ptr<ItemObject>& item) {
  double tp = 0.0;
  TargetSystem& targets = *game_.target_system;
  // A target that cannot be aimed at from here keeps a utility of 0, which can never beat the
  // starting best of 0.
  if (targets.check_target_from_position(*unit_, *item, target)) {
    const SplashAnswer aim = targets.get_target_from_position(*unit_, *item, target);
    tp = compute_priority(aim.main, aim.splash, move, *item);
  }
  UnitObject* target_unit = game_.board->get_unit(target);
  // The board still lists the unit on its starting tile during a test move, so aiming at that tile
  // counts only while the unit really stands there.
  if (target_unit == unit_.get() && unit_->position != target) return;
  if ((item_system::no_attack_after_move(unit_.get(), item.get()) || skill_system::no_attack_after_move(*unit_)) &&
      move != orig_pos_)
    return;
  QV_DEBUG("Choice {:.5f} - Weapon: {}, Position: {}, Target: {}, Target Position: {}", tp, item->name,
           tile_text(move), target_unit ? target_unit->nid : std::string("--"), tile_text(target));
  // The strict comparison keeps the first of equal candidates. If none scores above 0, the target
  // and position stay empty and the item null.
  if (tp > max_tp_) {
    best_target_ = target;
    best_position_ = move;
    best_item_ = item;
    max_tp_ = tp;
  }
}

bool PrimaryAI::is_behaviour_target(Point tile) const {
  return std::find(behaviour_targets_.begin(), behaviour_targets_.end(), tile) != behaviour_targets_.end();
}

// Sums the item's own AI priority and a combat value over the main target and the splash, skipping
// tiles the behaviour does not aim at. Each share is scaled by the target's priority multiplier.
double PrimaryAI::compute_priority(std::optional<Point> main, const std::vector<Point>& splash, Point move,
                                   ItemObject& item) {
  double tp = 0.0;
  const auto added_priority = [&](UnitObject& target, double multiplier) {
    if (std::optional<Value> p = item_system::ai_priority(unit_.get(), &item, &target, move); p && p->is_number())
      tp += p->as_number() * multiplier;
  };
  if (main) {
    UnitObject* target = game_.board->get_unit(*main);
    if (target && is_behaviour_target(*main)) {
      const double m = skill_system::ai_priority_multiplier(*target);
      added_priority(*target, m);
      if (item_system::damage(unit_.get(), &item) && truthy(skill_system::check_enemy(*unit_, target)))
        tp += default_priority(*target, item, move) * m;
    }
  }
  const std::optional<int> item_damage = item_system::damage(unit_.get(), &item);
  for (const Point tile : splash) {
    UnitObject* target = game_.board->get_unit(tile);
    if (!target || !is_behaviour_target(tile)) continue;
    const double m = skill_system::ai_priority_multiplier(*target);
    added_priority(*target, m);
    // Without damage a splash target contributes only the item's own priority added above.
    if (!item_damage || *item_damage == 0) continue;
    ItemObject* def_item = resolve_weapon(target);
    const double accuracy = ai_estimate::accuracy(*unit_, *target, &item, def_item, "attack");
    const int raw = ai_estimate::damage(*unit_, *target, &item, def_item, "attack");
    const double lethality =
        target->get_hp() <= 0 ? 1.0 : std::clamp(static_cast<double>(raw) / target->get_hp(), 0.0, 1.0);
    // A certain kill is worth 3.0 instead of 1.0. Damage 12 against 10 HP gives 3.0 at accuracy
    // 1.0, but only 0.5 at accuracy 0.5.
    const double value = lethality * accuracy >= 1.0 ? 3.0 : lethality * accuracy;
    if (truthy(skill_system::check_enemy(*unit_, target)))
      tp += value * m;
    else if (truthy(skill_system::check_ally(*unit_, target)))
      tp -= value * m;
  }
  return tp;
}

// Averages offense, defense and closeness to the starting tile. Take damage 10 against 20 HP,
// accuracy 0.8, one attack, no crit, and a possible counter with share 0.5 and accuracy 0.5:
// offense is 0.4 and defense 0.75. With a bias of 2 the result is about 0.517.
double PrimaryAI::default_priority(UnitObject& target, ItemObject& item, Point move) const {
  ItemObject* def_item = resolve_weapon(&target);
  const int hp = target.get_hp();
  // A target already at 0 HP counts as falling for certain.
  const auto lethal_share = [hp](int amount) {
    return hp <= 0 ? 1.0 : std::clamp(static_cast<double>(amount) / hp, 0.0, 1.0);
  };
  // Unlike lethal_share, no damage stays 0 here even when the target has no HP, so a harmless
  // counter never lowers the defense.
  const auto share_of_hp = [hp](int amount) {
    if (amount <= 0) return 0.0;
    return hp <= 0 ? 1.0 : std::clamp(static_cast<double>(amount) / hp, 0.0, 1.0);
  };
  const double lethality = lethal_share(ai_estimate::damage(*unit_, target, &item, def_item, "attack"));
  const double crit_lethality = lethal_share(ai_estimate::damage(*unit_, target, &item, def_item, "attack", true));
  const double accuracy = ai_estimate::accuracy(*unit_, target, &item, def_item, "attack");
  const double crit_accuracy = ai_estimate::crit_accuracy(*unit_, target, &item, def_item, "attack");
  // The counter's damage is measured against the target's own HP.
  double counter_damage = share_of_hp(ai_estimate::damage(target, *unit_, def_item, &item, "defense"));
  double counter_accuracy = ai_estimate::accuracy(target, *unit_, def_item, &item, "defense");
  // A target unable to counter still weighs a little: damage and accuracy each shrink to 0.3, so
  // their product falls to 9 percent.
  if (!combat_calcs().can_counterattack(*unit_, &item, target, def_item)) {
    counter_damage *= 0.3;
    counter_accuracy *= 0.3;
  }
  double attacks = ai_estimate::attacks(*unit_, target, &item, def_item);
  // The chance that one strike fells the target before it can answer; it is 0 unless the damage
  // covers all its HP. At accuracy 0.9 only a tenth of the counter remains.
  const double first_strike = lethality >= 1.0 ? lethality * accuracy : 0.0;
  // A full-share counter takes away expected follow-up attacks: 2 attacks against a counter
  // accuracy of 0.5, with no first-strike kill, become 1.5.
  if (attacks > 1 && counter_damage >= 1.0) attacks -= counter_accuracy * (1.0 - first_strike);
  double offense = lethality * accuracy >= 1.0 ? 3.0 : lethality * accuracy * attacks;
  // Only the damage share a crit adds beyond a normal hit is counted, so a strike that already
  // kills gains nothing.
  offense += (crit_lethality - lethality) * crit_accuracy * accuracy * attacks;
  const double defense = 1.0 - counter_damage * counter_accuracy * (1.0 - first_strike);
  // A strike without offense scores 0 unless a constant allows zero hit or zero damage; then
  // defense and distance alone decide its score.
  if (offense <= 0.0) {
    if (accuracy <= 0.0 && db().constants.is_on("attack_zero_hit")) {
      QV_DEBUG("Accuracy is bad, but continuing with stupid AI");
    } else if (lethality <= 0.0 && db().constants.is_on("attack_zero_dam")) {
      QV_DEBUG("Zero Damage, but continuing with stupid AI");
    } else {
      return 0.0;
    }
  }
  const int movement = unit_->get_movement();
  // Staying put gives 1.0, and 2 tiles away with a movement of 5 gives 0.6. The tiny weight below
  // makes this little more than a tie-breaker.
  const double distance =
      movement <= 0 ? 1.0 : static_cast<double>(movement - primary_manhattan(move, orig_pos_)) / movement;
  const double bias = offense_bias(*unit_);
  // A bias of 2 gives offense two thirds and defense one third; a bias of 0 leaves everything to
  // defense.
  const double offense_weight = bias * (1.0 / (bias + 1.0));
  const std::array<std::pair<double, double>, 3> terms{
      {{offense, offense_weight}, {defense, 1.0 - offense_weight}, {distance, 0.0001}}};
  return ai_estimate::weighted_mean(terms);
}

}  // namespace qv
