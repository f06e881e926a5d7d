#pragma once
// DifficultyModeObject: the difficulty the playthrough was started with:
// the database mode's nid, whether fallen units stay dead, the growth and
// hit-roll options, and four level counters that events raise during play.

#include <optional>
#include <string>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

struct DifficultyModePrefab;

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

  // The record's nid, growth and hit-roll choices; permadeath exactly for
  // "Classic"; the counters at 0. A "Player Choice" is kept as such: the
  // title screens overwrite it with the player's answer.
  static DifficultyModeObject from_prefab(const DifficultyModePrefab& prefab);

  // nid, permadeath, growths, rng_mode, then the four counters.
  Value save() const;
  // `nid`, `permadeath` and `growths` are required (RecordError naming the
  // key); `rng_mode` is nothing and the counters 0 when missing.
  static DifficultyModeObject restore(const Value& s_dict);
};

}  // namespace qv
