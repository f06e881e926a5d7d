/*
 * Plays one combat in the running game and writes it out as text. The attacker is placed beside
 * the defender, the optional mode and random state are set, and both forecasts are printed. The
 * solver is then run phase by phase, with its actions applied as it goes, so the lines show live
 * hit points. The draws of a phase are recovered by replaying the random stream between two saved
 * states. The move, mode, random state and damage remain in the global game afterwards.
 */
#include "qv_board/fight_report.h"

#include <cstdio>
#include <memory>

#include <fmt/format.h>

#include "engine/actions/action.h"
#include "engine/actions/action_runner.h"
#include "engine/board/game_board.h"
#include "engine/board/target_system.h"
#include "engine/combat/solver.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/combat_calcs.h"
#include "utilities/geometry.h"
#include "utilities/static_random.h"

namespace qv::tools {

namespace {

// An absent figure prints as "--", which keeps it apart from a real 0.
std::string figure(const std::optional<int>& value) { return value ? std::to_string(*value) : std::string("--"); }

// One side's figures against the other, as the forecast shows them.
std::string side_line(UnitObject& unit, UnitObject& target, ItemObject* item, ItemObject* target_item,
                      std::string_view mode, bool strikes) {
  std::string line = fmt::format("{} ({}): HP {}/{}", unit.nid, item ? item->nid : std::string("no weapon"),
                                 unit.get_hp(), unit.get_max_hp());
  // Leaves before any figure is computed, so a side that cannot strike shows only its weapon and
  // hit points.
  if (!strikes) return line + ", cannot strike back";
  const CombatCalcs& calcs = combat_calcs();
  // All figures are for the same attack info 0, 0; later strikes may have other values.
  const AttackInfo first{0, 0};
  return line + fmt::format(", hit {}, crit {}, damage {} (critical {}), attacks {}",
                            figure(calcs.compute_hit(unit, target, item, target_item, mode, first)),
                            figure(calcs.compute_crit(unit, target, item, target_item, mode, first)),
                            figure(calcs.compute_damage(unit, target, item, target_item, mode, first)),
                            figure(calcs.compute_damage(unit, target, item, target_item, mode, first, true)),
                            figure(calcs.compute_attack_phases(unit, &target, item, target_item, mode, first)));
}

// The draws the combat stream made between two of its states.
std::vector<int> draws_between(std::int64_t before, std::int64_t after) {
  // Replays a separate generator from the earlier state until it reaches the later one, so the
  // game's own stream is not advanced. Equal states give an empty list. The values match the
  // combat's only where it also drew from 0 to 99, and the limit of 1000 ends the search if the
  // later state is never met.
  std::vector<int> draws;
  LCG stream(before);
  for (int n = 0; n < 1000 && stream.serialize() != after; ++n) draws.push_back(static_cast<int>(stream.randint(0, 99)));
  return draws;
}

// "hit, damage 3 (true 3), Vesk 30 HP" for each mark of the phase.
std::vector<std::string> strikes_of(const PlaybackList& playback) {
  std::vector<std::string> out;
  for (const PlaybackBrush& record : playback) {
    const std::string_view nid = record.nid();
    // Only the three mark records start a line; damage records are looked up from there.
    if (nid != "mark_hit" && nid != "mark_crit" && nid != "mark_miss") continue;
    UnitObject* striker = record.unit("attacker");
    UnitObject* struck = record.unit("defender");
    std::string line = fmt::format("{} on {}: {}", striker ? striker->nid : "?", struck ? struck->nid : "?",
                                   nid == "mark_crit" ? "critical" : nid == "mark_hit" ? "hit" : "miss");
    if (nid == "mark_hit" && record.value("guard_hit").truthy()) line += " (guarded)";
    // Damage is stored in records of its own, tied to the mark here by the unit struck.
    for (const char* kind : {"damage_hit", "damage_crit"})
      for (const PlaybackBrush* damage : playback.get(kind))
        if (damage->unit("defender") == struck)
          line += fmt::format(", damage {} (true {})", damage->value("damage").repr(),
                              damage->value("true_damage").repr());
    // Reads the unit's current hit points, so the phase's actions must already be applied. The
    // figure is the one after the whole phase, not after this single strike.
    if (nid != "mark_miss" && struck) line += fmt::format(", {} HP {}", struck->nid, struck->get_hp());
    out.push_back(line);
  }
  return out;
}

}  // namespace

std::vector<std::string> split_script(const std::string& text) {
  std::vector<std::string> tokens;
  std::size_t start = 0;
  // With "hit1, MISS2" the first comma is at 4, giving "hit1" and start 5. No further comma is
  // found, so end becomes 11, " MISS2" is trimmed, and start 12 ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string token = text.substr(start, end - start);
    const std::size_t first = token.find_first_not_of(" \t");
    const std::size_t last = token.find_last_not_of(" \t");
    token = first == std::string::npos ? std::string() : token.substr(first, last - first + 1);
    // Blank pieces are dropped, so "a,,b" gives two tokens and an empty text gives none.
    if (!token.empty()) tokens.push_back(token);
    start = end + 1;
  }
  return tokens;
}

bool report_fight(std::ostream& out, const FightOptions& options) {
  GameState& g = game();
  const std::shared_ptr<UnitObject> attacker = g.get_unit(options.attacker);
  const std::shared_ptr<UnitObject> defender = g.get_unit(options.defender);
  // Only the defender has to be on the map already; the attacker may come from off it. This and
  // the next two refusals all return before the game is changed.
  if (!attacker || !defender || !defender->position || attacker == defender) {
    std::fprintf(stderr, "qv_board: %s cannot fight %s on this map\n", options.attacker.c_str(),
                 options.defender.c_str());
    return false;
  }
  if (!attacker->get_weapon()) {
    std::fprintf(stderr, "qv_board: %s has no weapon equipped\n", options.attacker.c_str());
    return false;
  }
  const std::optional<Point> tile = g.target_system->get_nearest_open_tile(*attacker, *defender->position);
  // The nearest open tile can be farther away when those beside the defender are taken, so the
  // distance is checked too.
  if (!tile || calculate_distance(*tile, *defender->position) != 1) {
    std::fprintf(stderr, "qv_board: no free tile beside %s\n", options.defender.c_str());
    return false;
  }
  // A placed attacker has to leave its old tile before it arrives on the new one.
  if (attacker->position) g.leave(*attacker);
  g.arrive(*attacker, *tile);
  if (options.mode) {
    // The mode is stored in the difficulty settings, so default ones are made if the game has none
    // yet.
    if (!g.current_mode) g.current_mode.emplace(GameState::default_difficulty_mode());
    g.current_mode->rng_mode = *options.mode;
  }
  // Set after the placement, so that nothing done on arrival can shift the requested state.
  if (options.state) static_random::set_combat_random_state(*options.state);

  ItemObject* weapon = attacker->get_weapon().get();
  ItemObject* def_weapon = resolve_weapon(defender.get());
  // Used only for the defender's forecast line; the solver is not given this result.
  const bool counters = combat_calcs().can_counterattack(*attacker, weapon, *defender, def_weapon);
  // Printed in the heading, so the number can be passed back as options.state to start from the
  // same stream.
  const std::int64_t start_state = static_random::get_combat_random_state();
  out << fmt::format("Fight: {} from ({}, {}) on {} at ({}, {}), mode {}, combat state {}\n", attacker->nid, tile->x,
                     tile->y, defender->nid, defender->position->x, defender->position->y, g.rng_mode(), start_state);
  if (!options.script.empty()) out << fmt::format("Script: {}\n", fmt::join(options.script, ", "));
  out << side_line(*attacker, *defender, weapon, def_weapon, "attack", true) << '\n';
  // Units and weapons are swapped so that the defender's figures are computed as the striker's.
  out << side_line(*defender, *attacker, def_weapon, weapon, "defense", counters) << '\n';

  // The item, defender and position lists hold one entry each, since this is a single weapon
  // against a single target.
  CombatPhaseSolver solver(attacker, attacker->get_weapon(), {attacker->get_weapon()}, {defender}, {{}},
                           {defender->position}, defender, defender->get_weapon(), options.script);
  std::size_t total_draws = 0;
  while (solver.get_state()) {
    const std::int64_t before = static_random::get_combat_random_state();
    auto [actions, playback] = solver.do_phase();
    // Actions are applied before the end state is read, the strikes are described and the solver
    // moves on. Draws made while applying them therefore count towards this phase.
    for (const std::shared_ptr<Action>& made : actions) action::apply(made);
    const std::vector<int> draws = draws_between(before, static_random::get_combat_random_state());
    total_draws += draws.size();
    // A phase without playback prints nothing, but its draws are already in the total, so the
    // total can exceed the draws listed.
    if (!playback.empty()) {
      out << fmt::format("{} phase, draws {}\n", solver.get_next_state().value_or("?"),
                         draws.empty() ? std::string("none") : fmt::format("{}", fmt::join(draws, ", ")));
      for (const std::string& strike : strikes_of(playback)) out << "  " << strike << '\n';
    }
    solver.setup_next_state();
  }
  out << fmt::format("After: {} HP {}, {} HP {}; {} draws, combat state {}\n", attacker->nid, attacker->get_hp(),
                     defender->nid, defender->get_hp(), total_draws, static_random::get_combat_random_state());
  return true;
}

}  // namespace qv::tools
