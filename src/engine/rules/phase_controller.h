#pragma once
// PhaseController: whose phase it is. Each team of the database team list
// plays in turn and a team with no unit on the map is skipped (the first
// team never is). With the constant `initiative` on, the phase belongs to
// the team of the unit whose turn it is in the initiative order. The game
// builds a new controller whenever a level starts or is loaded; the turn
// flow advances it and times each phase's banner.

#include <string>
#include <vector>

#include "engine/rules/phase_in.h"
#include "utilities/types.h"

namespace qv {

class UnitObject;

class PhaseController {
 public:
  // From the database team list: with initiative both indices are 0;
  // otherwise the current one is the last team's at turn 0 (so the first
  // advance reaches the first team) and the first team's after.
  PhaseController();

  NID get_current() const;
  NID get_previous() const;
  // The team `next` would make current.
  NID get_next() const;
  void next();
  // The first team current, the last one previous (the turnwheel's close).
  void set_player();

  // The current team's display: begin it, whether it has finished. The
  // HUD draws it (hud/phase_banner.h).
  void slide_in();
  bool update() const;

  std::vector<PhaseIn> phase_in;
  int current = 0;
  int previous = 0;

 private:
  // The index `next` moves to from `from`.
  int following(int from) const;
  NID team_at(int index) const;
  // The team of the initiative order's unit (current or previous); the
  // first team's for an empty order.
  NID initiative_team(bool previous_unit) const;

  bool initiative_ = false;
};

// Whether the unit counts as on the map for phases: it has a position and
// is no "Tile".
bool counts_for_phase(const UnitObject& unit);

}  // namespace qv
