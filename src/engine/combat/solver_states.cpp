/*
 * Runs the phases of a combat and decides which phase follows each. Every striking phase wraps its
 * strikes in sub-combat hooks, hands each strike to the solver, then raises the strike counters
 * kept there. The choice of the next phase takes one script token, checks that the fighters still
 * live, and otherwise walks a table of rules from the top, comparing those counters with freshly
 * computed limits. A phase therefore has to run, and its actions have to be applied, before the
 * next state is asked for. States are replaced at each transition, so what must outlast a phase is
 * held in the solver.
 */
#include "engine/combat/solver_states.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "data/database/database.h"
#include "engine/combat/solver.h"
#include "engine/component_system/skill_system.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/combat_calcs.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// The sizes are compared first because std::equal reads as many characters of `b` as `a` has. The
// casts to unsigned char are needed since std::tolower is undefined for negative values other than
// EOF.
bool same_text(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// --- The table of transitions ---

// The tests of the table, in its words.
enum class Rule {
  attacker_partner_joins,    // a living attacker's partner, after the first attack (or always), the attack done
  attacker_strikes_again,    // the main item is usable and the attack has strikes left
  attacker_partner_again,    // as above, the partner alive
  attacker_desperate,        // the main item is usable, desperation, attacks left
  defender_counters,         // counters are allowed and counters left
  attacker_follows,          // the main item is usable and attacks left
  defender_partner_joins,    // as attacker_partner_joins for the defender
  defender_strikes_again,    // counters are allowed and the counter has strikes left
  defender_partner_again,    // as above, the partner alive
  defender_desperate,        // counters are allowed, desperation, counters left
  otherwise,
};

// Which strike counter a transition puts back to 0.
enum class SubResets { none, subattacks, subdefends };

// One row: in state `from`, when `rule` holds, go to `next` and clear the counter named by
// `reset`. The names are views of string literals, so a returned `next` stays valid after the
// state that chose it is destroyed.
struct Transition {
  std::string_view from;
  Rule rule;
  NextState next;
  SubResets reset;
};

// Of the rows of the current state, the first whose rule holds decides.
constexpr std::array<Transition, 22> kTransitions{{
    {"attacker", Rule::attacker_partner_joins, "attacker_partner", SubResets::subattacks},
    {"attacker", Rule::attacker_strikes_again, "attacker", SubResets::none},
    {"attacker", Rule::attacker_desperate, "attacker", SubResets::subattacks},
    {"attacker", Rule::defender_counters, "defender", SubResets::subdefends},
    {"attacker", Rule::attacker_follows, "attacker", SubResets::subattacks},
    {"attacker", Rule::otherwise, std::nullopt, SubResets::none},
    {"attacker_partner", Rule::attacker_partner_again, "attacker_partner", SubResets::none},
    {"attacker_partner", Rule::attacker_desperate, "attacker", SubResets::subattacks},
    {"attacker_partner", Rule::defender_counters, "defender", SubResets::subdefends},
    {"attacker_partner", Rule::attacker_follows, "attacker", SubResets::subattacks},
    {"attacker_partner", Rule::otherwise, std::nullopt, SubResets::none},
    {"defender", Rule::defender_partner_joins, "defender_partner", SubResets::subdefends},
    {"defender", Rule::defender_strikes_again, "defender", SubResets::none},
    {"defender", Rule::defender_desperate, "defender", SubResets::subdefends},
    {"defender", Rule::attacker_follows, "attacker", SubResets::subattacks},
    {"defender", Rule::defender_counters, "defender", SubResets::subdefends},
    {"defender", Rule::otherwise, std::nullopt, SubResets::none},
    {"defender_partner", Rule::defender_partner_again, "defender_partner", SubResets::none},
    {"defender_partner", Rule::defender_desperate, "defender", SubResets::subdefends},
    {"defender_partner", Rule::attacker_follows, "attacker", SubResets::subattacks},
    {"defender_partner", Rule::defender_counters, "defender", SubResets::subdefends},
    {"defender_partner", Rule::otherwise, std::nullopt, SubResets::none},
}};

// What one decision reads: the state's strikes, the number of attacks of
// each side, and the side's partners.
struct Decision {
  // A reference, not a copy: the rules read the counters as the finished phase left them, before
  // the chosen row resets one.
  CombatPhaseSolver& solver;
  // Taken from the state that just ran, so after a partner's phase it is the partner's number of
  // strikes, not its leader's.
  int num_multiattacks;
  int attack_phases;
  int defense_phases;

  // The partner is held weakly by its leader, so it may be gone; a missing leader or partner
  // counts as not alive.
  bool partner_alive(const CombatPhaseSolver::UnitPtr& leader) const {
    if (!leader) return false;
    const std::shared_ptr<UnitObject> partner = leader->strike_partner.lock();
    return partner && CombatPhaseSolver::alive(partner.get());
  }
  // `strikes >= num_multiattacks` means the leader's attack is finished. With 2 strikes per
  // attack, the first leaves 1 >= 2 false and the leader strikes again; the second gives 2 >= 2
  // and the partner may join. With "limit_attack_stance" on, it joins only while `completed` is 1,
  // so not after a second attack.
  bool partner_joins(const CombatPhaseSolver::UnitPtr& leader, int completed, int strikes) const {
    return partner_alive(leader) && (completed == 1 || !db().constants.is_on("limit_attack_stance")) &&
           strikes >= num_multiattacks;
  }

  bool holds(Rule rule) const {
    CombatPhaseSolver& s = solver;
    switch (rule) {
      case Rule::attacker_partner_joins:
        return partner_joins(s.attacker, s.num_attacks, s.num_subattacks);
      case Rule::attacker_strikes_again:
        return s.item_usable() && s.num_subattacks < num_multiattacks;
      case Rule::attacker_partner_again:
        return s.item_usable() && partner_alive(s.attacker) && s.num_subattacks < num_multiattacks;
      // The same test as attacker_follows plus desperation. The table puts this rule ahead of
      // defender_counters and the plain one behind it, which is how desperation lets the attacker
      // finish its attacks before the counter.
      case Rule::attacker_desperate:
        return s.item_usable() && s.attacker_has_desperation() && s.num_attacks < attack_phases;
      case Rule::defender_counters:
        return s.counters_allowed() && s.num_defends < defense_phases;
      case Rule::attacker_follows:
        return s.item_usable() && s.num_attacks < attack_phases;
      case Rule::defender_partner_joins:
        return partner_joins(s.defender, s.num_defends, s.num_subdefends);
      case Rule::defender_strikes_again:
        return s.counters_allowed() && s.num_subdefends < num_multiattacks;
      case Rule::defender_partner_again:
        return s.counters_allowed() && partner_alive(s.defender) && s.num_subdefends < num_multiattacks;
      case Rule::defender_desperate:
        return s.defender_has_desperation() && s.num_defends < defense_phases;
      case Rule::otherwise:
        return true;
    }
    // Reached only by a value that is no enumerator, as every named rule returns from the switch.
    return false;
  }
};

// The state a token names, unless that side cannot strike: then the round
// ends, with a note in the log.
NextState follow_token(CombatPhaseSolver& solver, std::string_view token) {
  // Three results pass through unchecked: a usable side, "done" for "end", and nothing for an
  // unknown token, which ends the round without a log entry. Callers handle "--" beforehand, so it
  // does not arrive here as an unknown token.
  const NextState next = SolverState::process_command(token);
  if (next == "defender" && !solver.counters_allowed()) {
    QV_WARNING("Combat script: \"{}\" asks for a counter nobody can make; the round ends", token);
    return std::nullopt;
  }
  if (next == "attacker" && !solver.item_usable()) {
    QV_WARNING("Combat script: \"{}\" asks for an attack with an item the attacker cannot use; the round ends", token);
    return std::nullopt;
  }
  return next;
}

// Tells the striking states which survival test applies; a partner counts with its leader's side.
bool is_attacker_side(std::string_view name) { return name == "attacker" || name == "attacker_partner"; }

// --- Phases ---

Point tile_of(const UnitObject& unit, const std::optional<Point>& fallback) {
  // The unit's own position wins; the fallback serves a unit without one, and a default Point
  // stands in when both are missing.
  if (unit.position) return *unit.position;
  return fallback.value_or(Point{});
}

// Every entry struck once by `striker` (the attacker or its partner): its
// main defender, then its splash when it counts this strike, or the item's
// use on an empty tile. An entry whose splash does not count this strike
// and that has no defender is passed over.
void strike_entries(CombatPhaseSolver& s, ActionList& actions, PlaybackList& playback, UnitObject& striker,
                    bool partner, AttackInfo info) {
  // Both counters are raised only after the entries are struck, so they are still 0 here during
  // the attacker's opening strike. On a second strike (0 attacks, 1 strike) this is false, and
  // splash is skipped unless "double_splash" is on.
  const bool first_strike = s.num_attacks == 0 && s.num_subattacks == 0;
  const bool splash_counts = partner || db().constants.is_on("double_splash") || first_strike;
  // Units in a partner's splash are struck in "attack" mode, like main targets; only the
  // attacker's own splash uses "splash".
  const std::string_view splash_mode = partner ? "attack" : "splash";
  // The four lists run in parallel and are indexed without a check, so `defenders`, `splashes` and
  // `target_positions` must be at least as long as `items`.
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    ItemObject* item = s.items[i].get();
    UnitObject* target = s.defenders[i].get();
    const std::optional<Point>& tile = s.target_positions[i];
    if (target) {
      ItemObject* weapon = resolve_weapon(target);
      // The hooks are given the main item even when this entry is struck with another item; only
      // the strike itself uses `item`. The end call below repeats the same arguments, closing what
      // this one opened.
      skill_system::start_sub_combat(actions, playback, *target, weapon, &striker, s.main_item.get(), "defense", info);
      if (s.update_stats) s.update_stats(playback);
      s.process(actions, playback, striker, *target, tile.value_or(tile_of(*target, std::nullopt)), item, weapon,
                "attack", info, partner);
      skill_system::end_sub_combat(actions, playback, *target, weapon, &striker, s.main_item.get(), "defense", info);
    }
    if (splash_counts) {
      for (const CombatPhaseSolver::UnitPtr& hit : s.splashes[i]) {
        skill_system::start_sub_combat(actions, playback, *hit, nullptr, &striker, s.main_item.get(), "defense", info);
        // A splash unit is struck on its own tile, with the entry's tile as fallback. For the main
        // target above it is the other way round: the entry's tile comes first.
        s.process(actions, playback, striker, *hit, tile_of(*hit, tile), item, nullptr, splash_mode, info, partner);
        skill_system::end_sub_combat(actions, playback, *hit, nullptr, &striker, s.main_item.get(), "defense", info);
      }
    }
    // Looks at the splash list itself, not at `splash_counts`, so an entry whose splash is merely
    // skipped this time is not taken for an empty tile. A partner never uses the item on an empty
    // tile.
    if (!target && s.splashes[i].empty() && !partner)
      s.simple_process(actions, playback, striker, item, tile.value_or(tile_of(striker, std::nullopt)));
  }
}

// Without a computed value an attack has one strike. `target` may be null, as when the combat has
// no single main defender.
int multiattacks(UnitObject& unit, UnitObject* target, ItemObject* item, std::string_view mode, AttackInfo info) {
  return combat_calcs().compute_multiattacks(unit, target, item, mode, info).value_or(1);
}

}  // namespace

// Only the side is read from the token: "CRIT2" gives "defender" just as "miss2" does. The results
// are literals, so they do not depend on the token's storage.
NextState SolverState::process_command(std::string_view token) {
  for (const std::string_view attack : {"hit1", "crit1", "miss1"})
    if (same_text(token, attack)) return "attacker";
  for (const std::string_view counter : {"hit2", "crit2", "miss2"})
    if (same_text(token, counter)) return "defender";
  if (same_text(token, "end")) return "done";
  return std::nullopt;
}

NextState InitState::get_next_state(CombatPhaseSolver& solver) {
  // Each call uses up a script token, so the next state must be asked for once per phase; a second
  // call would skip an entry.
  const std::string& token = solver.get_script();
  if (token != "--") return follow_token(solver, token);
  return solver.defender_has_vantage() ? "defender" : "attacker";
}

NextState StrikingState::get_next_state(CombatPhaseSolver& solver) {
  const std::string& token = solver.get_script();
  const bool attacker_side = is_attacker_side(name);
  // The attacker must live in both cases. After an attacker-side phase a missing main defender is
  // accepted, since the strike may have gone to several units or empty tiles; after a
  // defender-side phase there must be a living one. This comes before the token is followed, so a
  // script cannot make the dead fight on.
  const bool survives = CombatPhaseSolver::alive(solver.attacker.get()) &&
                        (attacker_side ? !solver.defender || CombatPhaseSolver::alive(solver.defender.get())
                                       : solver.defender && CombatPhaseSolver::alive(solver.defender.get()));
  if (!survives) return "done";
  if (token != "--") return follow_token(solver, token);

  const CombatCalcs& calcs = combat_calcs();
  const int attack_phases = calcs
                                .compute_attack_phases(*solver.attacker, solver.defender.get(), solver.main_item.get(),
                                                       solver.def_item.get(), "attack", solver.get_attack_info())
                                .value_or(0);
  // The 1 used without a main defender does not grant a counter by itself, because
  // defender_counters also asks `counters_allowed`.
  const int defense_phases =
      solver.defender ? calcs
                            .compute_attack_phases(*solver.defender, solver.attacker.get(), solver.def_item.get(),
                                                   solver.main_item.get(), "defense", solver.get_defense_info())
                            .value_or(0)
                      : 1;
  const Decision decision{solver, num_multiattacks, attack_phases, defense_phases};
  // Example: one strike per attack, 2 attack phases, 1 defense phase, no partners or desperation,
  // both sides able to strike. After the first attack, 0 < 1 counters gives "defender"; after the
  // counter, 1 < 2 attacks gives "attacker"; after the second attack, 1 < 1 and 2 < 2 both fail
  // and `otherwise` ends the round.
  for (const Transition& row : kTransitions) {
    if (row.from != name || !decision.holds(row.rule)) continue;
    // Cleared on entering a new attack, so its strikes count from 0. Rows that repeat a strike use
    // SubResets::none, or the attack would never reach its last strike.
    if (row.reset == SubResets::subattacks) solver.num_subattacks = 0;
    if (row.reset == SubResets::subdefends) solver.num_subdefends = 0;
    return row.next;
  }
  // Not reached by the four striking states, since each has an `otherwise` row.
  return std::nullopt;
}

void AttackerState::process(CombatPhaseSolver& s, ActionList& actions, PlaybackList& playback) {
  playback.append(playback::AttackerPhase());
  // Copied before the counters move, so the start hooks, the strikes and the end hooks see the
  // same attack and strike numbers.
  const AttackInfo info = s.get_attack_info();
  UnitObject& attacker = *s.attacker;
  skill_system::start_sub_combat(actions, playback, attacker, s.main_item.get(), s.defender.get(), s.def_item.get(),
                                 "attack", info);
  strike_entries(s, actions, playback, attacker, false, info);
  ++s.num_subattacks;
  num_multiattacks = multiattacks(attacker, s.defender.get(), s.main_item.get(), "attack", info);
  // With 2 strikes per attack, the first phase leaves 1 strike and 0 attacks, the second 2 strikes
  // and 1 attack. The strike count is not cleared here because partner_joins still compares it;
  // the table clears it.
  if (s.num_subattacks >= num_multiattacks) {
    ++s.num_attacks;
  } else if (!db().constants.is_on("double_splash") &&
             std::none_of(s.defenders.begin(), s.defenders.end(), [](const auto& d) { return d != nullptr; })) {
    // A strike on splash or empty tiles only is never repeated.
    s.num_subattacks = num_multiattacks;
    // Raising the strikes to the full number closes the attack early: with 2 strikes, 1 becomes 2,
    // attacker_strikes_again fails on 2 < 2, and a partner may still join.
    ++s.num_attacks;
  }
  skill_system::end_sub_combat(actions, playback, attacker, s.main_item.get(), s.defender.get(), s.def_item.get(),
                               "attack", info);
}

void AttackerPartnerState::process(CombatPhaseSolver& s, ActionList& actions, PlaybackList& playback) {
  playback.append(playback::AttackerPartnerPhase());
  const AttackInfo info = s.get_attack_info();
  const std::shared_ptr<UnitObject> partner = s.attacker->strike_partner.lock();
  // Leaves the counters alone; partner_alive then fails too, so the table moves on instead of
  // repeating this phase.
  if (!partner) return;
  skill_system::start_sub_combat(actions, playback, *partner, s.main_item.get(), s.defender.get(), s.def_item.get(),
                                 "attack", info);
  strike_entries(s, actions, playback, *partner, true, info);
  // Partner strikes share the attacker's strike counter, which the table cleared on the way in.
  // `num_attacks` stays as it is, so an assist does not use up one of the attacker's attacks.
  ++s.num_subattacks;
  // The number of strikes follows the partner's own weapon, although the hooks around it receive
  // the attacker's main item.
  num_multiattacks = multiattacks(*partner, s.defender.get(), resolve_weapon(partner.get()), "attack", info);
  skill_system::end_sub_combat(actions, playback, *partner, s.main_item.get(), s.defender.get(), s.def_item.get(),
                               "attack", info);
}

void DefenderState::process(CombatPhaseSolver& s, ActionList& actions, PlaybackList& playback) {
  playback.append(playback::DefenderPhase());
  const AttackInfo info = s.get_defense_info();
  // Needs a main defender, which is dereferenced here. defender_counters and follow_token ask
  // `counters_allowed` before choosing this state.
  UnitObject& defender = *s.defender;
  UnitObject& attacker = *s.attacker;
  ItemObject* def_item = s.def_item.get();
  ItemObject* main_item = s.main_item.get();
  // The hooks name the role in this strike: the defender is on "attack", the attacker on
  // "defense". The strike and the multiattack count below use "defense" instead, for the side in
  // the whole combat.
  skill_system::start_sub_combat(actions, playback, defender, def_item, &attacker, main_item, "attack", info);
  skill_system::start_sub_combat(actions, playback, attacker, main_item, &defender, def_item, "defense", info);
  if (s.update_stats) s.update_stats(playback);
  s.process(actions, playback, defender, attacker, tile_of(attacker, std::nullopt), def_item, main_item, "defense",
            info, false);
  skill_system::end_sub_combat(actions, playback, attacker, main_item, &defender, def_item, "defense", info);
  // The count goes up between the two end calls, so the defender's end hooks run with the solver's
  // counters already raised, while `info` still carries the old numbers.
  ++s.num_subdefends;
  num_multiattacks = multiattacks(defender, &attacker, def_item, "defense", info);
  if (s.num_subdefends >= num_multiattacks) ++s.num_defends;
  skill_system::end_sub_combat(actions, playback, defender, def_item, &attacker, main_item, "attack", info);
}

void DefenderPartnerState::process(CombatPhaseSolver& s, ActionList& actions, PlaybackList& playback) {
  playback.append(playback::DefenderPartnerPhase());
  const AttackInfo info = s.get_defense_info();
  const std::shared_ptr<UnitObject> partner = s.defender->strike_partner.lock();
  if (!partner) return;
  UnitObject& attacker = *s.attacker;
  ItemObject* def_item = s.def_item.get();
  ItemObject* main_item = s.main_item.get();
  skill_system::start_sub_combat(actions, playback, *partner, def_item, &attacker, main_item, "attack", info);
  skill_system::start_sub_combat(actions, playback, attacker, main_item, partner.get(), def_item, "defense", info);
  if (s.update_stats) s.update_stats(playback);
  s.process(actions, playback, *partner, attacker, tile_of(attacker, std::nullopt), def_item, main_item, "defense",
            info, true);
  // Only the strike counter moves; `num_defends` was raised when the defender finished its own
  // counter, so the assist costs no further one.
  ++s.num_subdefends;
  num_multiattacks = multiattacks(*partner, &attacker, resolve_weapon(partner.get()), "defense", info);
  skill_system::end_sub_combat(actions, playback, attacker, main_item, partner.get(), def_item, "defense", info);
  skill_system::end_sub_combat(actions, playback, *partner, def_item, &attacker, main_item, "attack", info);
}

// Names must match exactly, unlike script tokens. "done" has no state of its own and gives null
// like an unknown name.
std::unique_ptr<SolverState> make_solver_state(std::string_view name) {
  if (name == "init") return std::make_unique<InitState>();
  if (name == "attacker") return std::make_unique<AttackerState>();
  if (name == "attacker_partner") return std::make_unique<AttackerPartnerState>();
  if (name == "defender") return std::make_unique<DefenderState>();
  if (name == "defender_partner") return std::make_unique<DefenderPartnerState>();
  return nullptr;
}

}  // namespace qv
