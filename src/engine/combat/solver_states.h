#pragma once
// The states of the combat phase solver, one per kind of phase, made new at
// every transition: "init" (the start of a round), "attacker",
// "attacker_partner", "defender" and "defender_partner". Each performs its
// phase (`process`) and chooses the next state (`get_next_state`): a state
// name, "done" (the combat is over) or nothing (the round is over). The
// striking states choose by one table of rules (solver_states.cpp), the
// first rule that holds winning; a script token overrides the rules.

#include <memory>
#include <optional>
#include <string_view>

#include "engine/combat/playback.h"
#include "engine/component_system/hook_types.h"

namespace qv {

class CombatPhaseSolver;

using NextState = std::optional<std::string_view>;

class SolverState {
 public:
  explicit SolverState(std::string_view name) : name(name) {}
  virtual ~SolverState() = default;

  virtual NextState get_next_state(CombatPhaseSolver& /*solver*/) { return std::nullopt; }
  virtual void process(CombatPhaseSolver& /*solver*/, ActionList& /*actions*/, PlaybackList& /*playback*/) {}
  // The state a script token asks for, compared without regard to case:
  // "hit1", "crit1", "miss1" the attacker, "hit2", "crit2", "miss2" the
  // defender, "end" "done"; any other token nothing. Partner phases are
  // never chosen by a token.
  static NextState process_command(std::string_view token);

  const std::string_view name;
  // The strikes the state's attack consists of (1 until its phase ran).
  int num_multiattacks = 1;
};

class InitState final : public SolverState {
 public:
  InitState() : SolverState("init") {}
  // Vantage decides the first phase, unless a token does.
  NextState get_next_state(CombatPhaseSolver& solver) override;
};

// The four striking states: each survives only while its side can still
// fight, then follows the token or the table of rules.
class StrikingState : public SolverState {
 public:
  using SolverState::SolverState;
  NextState get_next_state(CombatPhaseSolver& solver) override;
};

class AttackerState final : public StrikingState {
 public:
  AttackerState() : StrikingState("attacker") {}
  void process(CombatPhaseSolver& solver, ActionList& actions, PlaybackList& playback) override;
};

class AttackerPartnerState final : public StrikingState {
 public:
  AttackerPartnerState() : StrikingState("attacker_partner") {}
  void process(CombatPhaseSolver& solver, ActionList& actions, PlaybackList& playback) override;
};

class DefenderState final : public StrikingState {
 public:
  DefenderState() : StrikingState("defender") {}
  void process(CombatPhaseSolver& solver, ActionList& actions, PlaybackList& playback) override;
};

class DefenderPartnerState final : public StrikingState {
 public:
  DefenderPartnerState() : StrikingState("defender_partner") {}
  void process(CombatPhaseSolver& solver, ActionList& actions, PlaybackList& playback) override;
};

// A new state of that name; null for a name that is no state.
std::unique_ptr<SolverState> make_solver_state(std::string_view name);

}  // namespace qv
