#pragma once
// The summary dictionary of a save: what the slot menus show.

#include <cstdint>

#include "utilities/value.h"

namespace qv {

// playtime, realtime (seconds since the epoch, a fraction), version (the
// engine's), title (the constant `title`), mode, level_nid, level_title.
Value make_save_summary(std::int64_t playtime, Value mode, Value level_nid, Value level_title);

}  // namespace qv
