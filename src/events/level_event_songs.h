#pragma once
// The songs a level's stored events will ask for, so the level-loading
// screen can decode them on its worker before any event runs: the `Music`
// of every `music`, `change_music` and `base` command, and the song of every
// `chapter_title` (its `Music`, else "Chapter Sound", the song the card
// falls back to). Only the events of that level are read, each command in
// order; every song once, in first-met order.

#include <string>
#include <vector>

#include "utilities/types.h"

namespace qv {

class Database;

std::vector<std::string> level_event_songs(Database& db, const NID& level_nid);

}  // namespace qv
