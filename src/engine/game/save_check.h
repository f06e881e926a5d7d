#pragma once
// The one checked restore of a state dictionary, before a load touches the
// running game. Every record is read through the same checked readers the
// load uses (the field codecs), against the project as it is now and the
// map of the saved level, and every reference is followed:
//
// - A save that cannot be restored is refused with the first bad path
//   inside it ("units[3].position: expected a list of two integers").
// - What a save may hold wrong but loadable is repaired by one rule each,
//   with one warning naming the record and the field:
//     a reference to a unit, item, skill, region, faction or AI that the
//     save or the project no longer holds is dropped (an item or skill of a
//     record the project lost, and a unique unit the project lost, go with
//     it); a unit off the map or on a tile an earlier unit holds is placed
//     on the nearest free tile; a unit carrying itself, a missing unit, a
//     unit that carries it or a unit another one carries carries nobody;
//     an item held twice stays with its first holder; a self-parented item
//     or skill loses that link; regions, bounds and fog are fitted to the
//     map; log entries naming objects the save no longer holds are cut from
//     the turnwheel's reach.
//
// The load then reads the repaired dictionary and cannot fail on it.

#include <string>
#include <vector>

#include "engine/game/repair_report.h"
#include "utilities/value.h"

namespace qv {

struct CheckedSave {
  // The first bad path and what is wrong there; empty when the save loads.
  std::string fault;
  // The state dictionary with every repair made (nothing when refused).
  Value state;
  // One line per repair: "<record> (<path>), field \"<field>\": <what was done>".
  RepairReport repairs;

  bool loadable() const { return fault.empty(); }
};

// Takes the state by value: a caller done with it moves it in, and the
// checked state is that same tree, repaired.
CheckedSave check_save(Value state);

// The fault alone (empty when the state loads).
std::string check_state_dict(const Value& state);

// The fault of a summary dictionary, or an empty text: it must be a dict
// holding "playtime", "realtime", "level_title" and "kind".
std::string check_summary_dict(const Value& summary);

}  // namespace qv
