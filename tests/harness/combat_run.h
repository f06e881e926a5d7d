#pragma once
// Runs a combat phase solver to its end as the instant combat does: each
// phase's actions applied before the next state is chosen. Gives every
// phase's records, and names the phases by their first record ("A" the
// attacker, "AP" its partner, "D" the defender, "DP" its partner; "-" for
// a phase that wrote nothing).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/actions/action.h"
#include "engine/actions/action_runner.h"
#include "engine/combat/solver.h"

namespace qv::test {

inline std::vector<PlaybackList> run_combat(CombatPhaseSolver& solver) {
  std::vector<PlaybackList> phases;
  while (solver.get_state()) {
    auto [actions, playback] = solver.do_phase();
    for (const std::shared_ptr<Action>& made : actions) action::apply(made);
    phases.push_back(std::move(playback));
    solver.setup_next_state();
  }
  return phases;
}

inline std::string phase_name(const PlaybackList& playback) {
  if (playback.empty()) return "-";
  const std::string_view nid = playback[0].nid();
  if (nid == "attacker_phase") return "A";
  if (nid == "attacker_partner_phase") return "AP";
  if (nid == "defender_phase") return "D";
  if (nid == "defender_partner_phase") return "DP";
  return std::string(nid);
}

// The named phases of a finished run, leaving out the starts of rounds.
inline std::vector<std::string> phase_names(const std::vector<PlaybackList>& phases) {
  std::vector<std::string> names;
  for (const PlaybackList& playback : phases)
    if (!playback.empty()) names.push_back(phase_name(playback));
  return names;
}

}  // namespace qv::test
