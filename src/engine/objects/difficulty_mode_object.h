#pragma once
// DifficultyModeObject: the difficulty the playthrough was started with:
// the database mode's nid, whether fallen units stay dead, the growth and
// hit-roll options, and four level counters that events raise during play.

#include <optional>
#include <string>

#include "utilities/types.h"

namespace qv {

struct DifficultyModeObject {
  NID nid;
  bool permadeath = false;
  std::string growths;
  // Nothing: the database mode's choice applies.
  std::optional<std::string> rng_mode;
  int enemy_autolevels = 0;
  int enemy_truelevels = 0;
  int boss_autolevels = 0;
  int boss_truelevels = 0;
};

}  // namespace qv
