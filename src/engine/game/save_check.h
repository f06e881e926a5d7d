#pragma once
// The checks a save passes before a load touches the running game: a file
// that fails them is refused with the fault, and nothing changes.

#include <string>

namespace qv {

class Value;

// The fault of a state dictionary, or an empty text when it loads: a key
// the load requires is missing or of the wrong kind; an item, skill, unit,
// region or party does not read; or an item names a sub-item or command
// item, a skill a child skill, or the level a unit or region that the
// dictionary does not hold.
std::string check_state_dict(const Value& state);

// The fault of a summary dictionary, or an empty text: it must be a dict
// holding "playtime", "realtime", "level_title" and "kind".
std::string check_summary_dict(const Value& summary);

}  // namespace qv
