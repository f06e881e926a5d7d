#pragma once
// The dialect of an event script: the plain form, one command per line, or
// the code-flavoured form, declared by a first line "#pyev" and its number.

#include <string_view>

namespace qv {

enum class EventVersion { EVENT = 0, PYEV1 = 1 };

// EVENT unless the script begins with "#pyev": then the two characters after
// it, blanks around them removed, name the dialect by number; a text that is
// no number, or a number of no dialect, gives EVENT.
EventVersion get_event_version(std::string_view script);

}  // namespace qv
