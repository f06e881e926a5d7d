#pragma once
// CombatPhaseSolver: decides, for one combat, who strikes when and how
// every strike turns out. A small state machine whose states are the kinds
// of phase (solver_states.h): the start of a round, the attacker, its
// strike partner, the defender and its strike partner. A combat controller
// asks it for one phase at a time:
//
//   while (solver.get_state()) {
//     auto [actions, playback] = solver.do_phase();
//     ... apply the actions, show the records ...
//     solver.setup_next_state();
//   }
//
// `do_phase` applies nothing (the guard gauges excepted, applied at once),
// because the next choice reads the hit points the actions leave. Every
// random number comes from the combat stream (hit_rolls.h); a combat script
// of tokens ("hit1", "crit2", "miss1", "--", "end", any letter case) can
// decide the phases and their outcomes instead. Nothing here draws or
// waits.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/combat/playback.h"
#include "engine/component_system/hook_types.h"
#include "utilities/types.h"

namespace qv {

class ItemObject;
class SolverState;
class UnitObject;

class CombatPhaseSolver {
 public:
  using UnitPtr = std::shared_ptr<UnitObject>;
  using ItemPtr = std::shared_ptr<ItemObject>;
  // Called with the phase list before each strike on a main target, so a
  // presenting controller can refresh the figures it shows.
  using UpdateStats = std::function<void(const PlaybackList&)>;

  // One entry per target: the item used against it, the unit on its main
  // tile (or none), the units its splash hits and its tile (or none).
  // `defender` is the one main defender when a single unit stands among
  // the entries, `def_item` its weapon. An empty script leaves every
  // decision to the rules.
  CombatPhaseSolver(UnitPtr attacker, ItemPtr main_item, std::vector<ItemPtr> items, std::vector<UnitPtr> defenders,
                    std::vector<std::vector<UnitPtr>> splashes, std::vector<std::optional<Point>> target_positions,
                    UnitPtr defender, ItemPtr def_item, std::vector<std::string> script = {}, int total_rounds = 1,
                    UpdateStats update_stats = {});
  ~CombatPhaseSolver();
  CombatPhaseSolver(const CombatPhaseSolver&) = delete;
  CombatPhaseSolver& operator=(const CombatPhaseSolver&) = delete;

  // The current state, or null once the combat is over.
  SolverState* get_state() const { return state_.get(); }
  // The solver's `do`: the current state's phase, as (actions, playback),
  // into two new lists.
  std::pair<ActionList, PlaybackList> do_phase();
  // Moves to the state the current one chooses; nothing from it ends the
  // round (the last round ends the combat), "done" ends the combat. Logs
  // "Next State: <name>".
  void setup_next_state();
  // The name of the current state, or nothing when over.
  std::optional<std::string_view> get_next_state() const;
  AttackInfo get_attack_info() const { return {num_attacks, num_subattacks}; }
  AttackInfo get_defense_info() const { return {num_defends, num_subdefends}; }

  // --- What the states ask ---
  // Takes the next token ("--" when the script is exhausted); it becomes
  // `current_command`.
  const std::string& get_script();
  // Hit points above 0, or skills that ignore dying in combat.
  static bool alive(const UnitObject* unit);
  // The main item is available to the attacker.
  bool item_usable() const;
  // There is a main defender and it can strike back.
  bool counters_allowed() const;
  bool defender_has_vantage() const;
  bool attacker_has_desperation() const;
  bool defender_has_desperation() const;

  // One strike of `striker` on `target` at `position` with `item` (for an
  // assist strike the striker's own weapon), `item2` the target's side's
  // item: the hit and critical rolls, the strike hooks in their order and
  // the hit, critical or miss marks, and the guard gauges.
  void process(ActionList& actions, PlaybackList& playback, UnitObject& striker, UnitObject& target, Point position,
               ItemObject* item, ItemObject* item2, std::string_view mode, AttackInfo attack_info, bool assist);
  // The use of the item on a tile where nobody stands: its hit, no roll.
  void simple_process(ActionList& actions, PlaybackList& playback, UnitObject& user, ItemObject* item,
                      Point position);

  // --- The combat ---
  UnitPtr attacker;
  ItemPtr main_item;
  std::vector<ItemPtr> items;
  std::vector<UnitPtr> defenders;
  std::vector<std::vector<UnitPtr>> splashes;
  std::vector<std::optional<Point>> target_positions;
  UnitPtr defender;
  ItemPtr def_item;
  std::deque<std::string> script;
  std::string current_command = "--";
  // Setting it to 0 makes the current round the last.
  int total_rounds = 1;
  int num_rounds = 0;
  int num_attacks = 0;
  int num_subattacks = 0;
  int num_defends = 0;
  int num_subdefends = 0;
  UpdateStats update_stats;

 private:
  std::unique_ptr<SolverState> state_;
};

}  // namespace qv
