/*
 * Resolves a combat one phase at a time as a small state machine. A caller alternates do_phase,
 * which lets the current state fill fresh lists of actions and records, with setup_next_state,
 * which picks the next state, starts a new round or ends the combat. The queries answer what
 * skills and counters permit, and process decides one strike: roll, guard, critical, then the
 * hooks and the mark. The script token last fetched by get_script governs strikes until another is
 * fetched.
 */
#include "engine/combat/solver.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "data/database/database.h"
#include "engine/combat/guard_gauges.h"
#include "engine/combat/hit_rolls.h"
#include "engine/combat/solver_states.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/component_system/strike_hooks.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/combat_calcs.h"
#include "engine/rules/item_funcs.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// What the current token says about the strikes of its phase.
enum class Forced { none, hit, crit, miss };

Forced forced_by(std::string_view token) {
  if (token.size() != 4 && token.size() != 5) return Forced::none;
  std::string lower(token);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // Letter case does not matter, and either number gives the same result: "Hit2" lowers to "hit2"
  // and forces a hit.
  if (lower == "hit1" || lower == "hit2") return Forced::hit;
  if (lower == "crit1" || lower == "crit2") return Forced::crit;
  if (lower == "miss1" || lower == "miss2") return Forced::miss;
  return Forced::none;
}

// "Lucky" rolls by allegiance, without a draw: 99 (a near-sure miss)
// against a unit on the player's side, 0 (a sure success) against any
// other, whoever strikes.
int lucky_roll(const UnitObject& target) { return db().teams.is_allied(target.team, "player") ? 99 : 0; }

bool same_item(const ItemObject* item, const CombatPhaseSolver::ItemPtr& other) {
  return item && other && item->uid == other->uid;
}

// The solver's or the game's own handle on the item, else one that owns
// nothing, for the playback records.
std::shared_ptr<ItemObject> held_item(ItemObject* item, const CombatPhaseSolver& solver) {
  if (!item) return nullptr;
  for (const CombatPhaseSolver::ItemPtr& known : {solver.main_item, solver.def_item})
    if (known.get() == item) return known;
  // A registered item with the same uid but another address is not accepted, as the record must
  // hold this very object.
  if (std::shared_ptr<ItemObject> registered = game().get_item(item->uid); registered.get() == item) return registered;
  // The empty owner makes a handle that does not keep the item alive, so the item must outlive the
  // record.
  return std::shared_ptr<ItemObject>(std::shared_ptr<ItemObject>(), item);
}

}  // namespace

CombatPhaseSolver::CombatPhaseSolver(UnitPtr attacker, ItemPtr main_item, std::vector<ItemPtr> items,
                                     std::vector<UnitPtr> defenders, std::vector<std::vector<UnitPtr>> splashes,
                                     std::vector<std::optional<Point>> target_positions, UnitPtr defender,
                                     ItemPtr def_item, std::vector<std::string> script, int total_rounds,
                                     UpdateStats update_stats)
    : attacker(std::move(attacker)),
      main_item(std::move(main_item)),
      items(std::move(items)),
      defenders(std::move(defenders)),
      splashes(std::move(splashes)),
      target_positions(std::move(target_positions)),
      defender(std::move(defender)),
      def_item(std::move(def_item)),
      script(script.begin(), script.end()),
      total_rounds(total_rounds),
      update_stats(std::move(update_stats)),
      state_(std::make_unique<InitState>()) {
  // The four entry lists run side by side; a short one is padded.
  const std::size_t entries = std::max({this->items.size(), this->defenders.size(), this->splashes.size(),
                                        this->target_positions.size()});
  // A padded entry uses the main item but has no defender, splash or position. The this-> matters,
  // as the parameters of the same names have been moved from.
  this->items.resize(entries, this->main_item);
  this->defenders.resize(entries);
  this->splashes.resize(entries);
  this->target_positions.resize(entries);
}

CombatPhaseSolver::~CombatPhaseSolver() = default;

std::pair<ActionList, PlaybackList> CombatPhaseSolver::do_phase() {
  ActionList actions;
  PlaybackList playback;
  if (state_) state_->process(*this, actions, playback);
  return {std::move(actions), std::move(playback)};
}

void CombatPhaseSolver::setup_next_state() {
  if (!state_) return;
  const NextState next = state_->get_next_state(*this);
  QV_DEBUG("Next State: {}", next ? *next : std::string_view("None"));
  // Three answers are told apart: "done" ends the combat even with rounds left, a name leads to
  // that state, and nothing closes the round.
  if (next == "done") {
    state_.reset();
  } else if (next) {
    state_ = make_solver_state(*next);
  } else {
    // The combat ends when the count reaches total_rounds: with 3, counts 1 and 2 go back to
    // InitState and 3 stops. The strike counters start over each round.
    ++num_rounds;
    num_attacks = num_subattacks = num_defends = num_subdefends = 0;
    if (num_rounds >= total_rounds)
      state_.reset();
    else
      state_ = std::make_unique<InitState>();
  }
}

std::optional<std::string_view> CombatPhaseSolver::get_next_state() const {
  if (!state_) return std::nullopt;
  return state_->name;
}

// An exhausted script gives "--", which forces nothing. The token stays in current_command for
// process to read, and the returned reference changes with the next call.
const std::string& CombatPhaseSolver::get_script() {
  if (script.empty()) {
    current_command = "--";
  } else {
    current_command = std::move(script.front());
    script.pop_front();
  }
  return current_command;
}

bool CombatPhaseSolver::alive(const UnitObject* unit) {
  if (!unit) return false;
  // A unit at 0 HP still counts as alive when the skill hook says so. The cast is there because
  // the hook takes a non-const unit.
  return unit->get_hp() > 0 || skill_system::ignore_dying_in_combat(const_cast<UnitObject&>(*unit));
}

bool CombatPhaseSolver::item_usable() const { return main_item && available(*attacker, *main_item); }

bool CombatPhaseSolver::counters_allowed() const {
  // Without a single defender nobody counters, which also switches off vantage and the defender's
  // desperation below.
  return defender && combat_calcs().can_counterattack(*attacker, main_item.get(), *defender, def_item.get());
}

bool CombatPhaseSolver::defender_has_vantage() const {
  return counters_allowed() && (skill_system::vantage(*defender) || skill_system::disvantage(*attacker));
}

bool CombatPhaseSolver::attacker_has_desperation() const { return skill_system::desperation(*attacker); }

bool CombatPhaseSolver::defender_has_desperation() const {
  return counters_allowed() && skill_system::desperation(*defender);
}

void CombatPhaseSolver::process(ActionList& actions, PlaybackList& playback, UnitObject& striker, UnitObject& target,
                                Point position, ItemObject* item, ItemObject* item2, std::string_view mode,
                                AttackInfo attack_info, bool assist) {
  // Judged before an assist swaps the item, so it refers to the item the caller passed.
  const bool first_item = same_item(item, main_item) || same_item(item, def_item) ||
                          (!items.empty() && same_item(item, items.front()));
  if (assist) item = resolve_weapon(&striker);
  const GameState& g = game();
  const std::string rng_mode = g.rng_mode();
  // This mode is handled here because generate_roll does not know it and would log an error.
  const bool lucky = rng_mode == "Lucky";

  // A missing chance becomes 0, and the clamp keeps the value within the range the weighted
  // transform expects.
  int hit = std::clamp(combat_calcs().compute_hit(striker, target, item, item2, mode, attack_info, false).value_or(0),
                       0, 100);
  if (rng_mode == "Weighted Hit") hit = hit_rolls::calculate_weighted_hit(hit);

  const Forced forced = forced_by(current_command);
  // The forced values lie outside the draws 0..99: -1 is below even a chance of 0, and 100 is not
  // below a chance of 100. A forced strike draws nothing here, so the random stream stays where it
  // was.
  int roll = 0;
  if (forced == Forced::hit || forced == Forced::crit)
    roll = -1;
  else if (forced == Forced::miss)
    roll = 100;
  else if (lucky)
    roll = lucky_roll(target);
  else
    roll = hit_rolls::generate_roll(rng_mode);

  // Also decides at the end whether the gauges settle, which happens on hits and misses alike.
  const bool guard_rules = db().constants.is_on("pairup") && item_system::is_weapon(&striker, item) &&
                           truthy(skill_system::check_enemy(striker, &target));
  const bool guard_hit =
      guard_rules && target.get_guard_gauge() >= target.get_max_guard_gauge() && target.traveler.has_value();
  // A full gauge with a traveler turns the strike into a hit without damage, even over a forced
  // miss. An unforced roll has already been drawn by then, so the stream advances as for an
  // ordinary strike.
  if (guard_hit) roll = -1;

  const std::shared_ptr<UnitObject> striker_ref = g.shared_unit(striker);
  const std::shared_ptr<UnitObject> target_ref = g.shared_unit(target);
  const std::shared_ptr<ItemObject> item_ref = held_item(item, *this);
  ItemObject* target_weapon = resolve_weapon(&target);

  if (roll < hit) {
    bool critical = false;
    // A scripted critical works even where criticals are switched off, though not on a guarded
    // strike.
    const bool decision_open =
        db().constants.is_on("crit") || skill_system::crit_anyway(striker) || (forced == Forced::crit && !guard_hit);
    if (decision_open) {
      // A forced hit enters neither branch: it stays a plain hit and makes no critical draw.
      if (forced == Forced::crit) {
        critical = true;
      } else if (forced == Forced::none) {
        const std::optional<int> chance =
            combat_calcs().compute_crit(striker, target, item, item2, mode, attack_info);
        if (chance) {
          const int crit_roll = lucky ? lucky_roll(target) : hit_rolls::generate_crit_roll();
          critical = crit_roll < *chance;
        }
      }
    }
    if (critical && !guard_hit) {
      skill_system::before_crit(actions, playback, striker, item, &target, target_weapon, mode, attack_info);
      item_system::on_crit(actions, playback, &striker, item, &target, target_weapon, position, mode, attack_info,
                           first_item);
      playback.append(playback::MarkCrit(striker_ref, target_ref, attacker, item_ref));
    } else {
      // The guard bypasses the item's on_hit, so the records of zero damage are written here.
      if (guard_hit) {
        playback.append(playback::DamageHit(striker_ref, item_ref, target_ref, 0, 0));
        playback.append(playback::HitSound("No Damage"));
        playback.append(playback::HitAnim("MapNoDamage", target_ref));
      } else {
        item_system::on_hit(actions, playback, &striker, item, &target, target_weapon, position, mode, attack_info,
                            first_item);
      }
      playback.append(playback::MarkHit(striker_ref, target_ref, attacker, item_ref, guard_hit));
    }
    // The hooks go in a set order: the item, the striker's skills, the target's skills. A guarded
    // strike skips all three.
    if (!guard_hit) {
      const Strike outcome = critical ? Strike::CRIT : Strike::HIT;
      item_system::after_strike(actions, playback, &striker, item, &target, target_weapon, mode, attack_info, outcome);
      skill_system::after_strike(actions, playback, striker, item, &target, target_weapon, mode, attack_info, outcome);
      skill_system::after_take_strike(actions, playback, target, item2, &striker, item, mode, attack_info, outcome);
    }
  } else {
    // A miss runs its hooks first and adds its mark last, whereas a landed strike is marked before
    // the after-strike hooks.
    item_system::on_miss(actions, playback, &striker, item, &target, target_weapon, position, mode, attack_info,
                         first_item);
    item_system::after_strike(actions, playback, &striker, item, &target, target_weapon, mode, attack_info,
                              Strike::MISS);
    skill_system::after_strike(actions, playback, striker, item, &target, target_weapon, mode, attack_info,
                               Strike::MISS);
    skill_system::after_take_strike(actions, playback, target, item2, &striker, item, mode, attack_info,
                                    Strike::MISS);
    playback.append(playback::MarkMiss(striker_ref, target_ref, attacker, item_ref));
  }

  // The guard gauges change at once, outside the phase's actions.
  if (guard_rules) settle_guard_gauges(striker_ref, target_ref);
}

// The user is its own target and nothing is rolled: the item's on_hit runs directly, without
// script tokens, criticals or after-strike hooks.
void CombatPhaseSolver::simple_process(ActionList& actions, PlaybackList& playback, UnitObject& user,
                                       ItemObject* item, Point position) {
  const bool first_item = same_item(item, main_item) || (!items.empty() && same_item(item, items.front()));
  item_system::on_hit(actions, playback, &user, item, &user, resolve_weapon(&user), position, "", {0, 0},
                      first_item);
  const std::shared_ptr<UnitObject> user_ref = game().shared_unit(user);
  const std::shared_ptr<ItemObject> item_ref = held_item(item, *this);
  playback.append(playback::MarkHit(user_ref, user_ref, attacker, item_ref, false));
}

}  // namespace qv
