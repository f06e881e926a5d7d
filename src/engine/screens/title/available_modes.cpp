/*
 * Filters the database's modes and returns pointers to its own entries, so the database must
 * outlive the list and keep its modes in place.
 */
#include "engine/screens/title/available_modes.h"

#include "data/database/database.h"
#include "engine/game/persistent_records.h"

namespace qv {

std::vector<const DifficultyModePrefab*> available_modes(const Database& database) {
  std::vector<const DifficultyModePrefab*> modes;
  for (const DifficultyModePrefab& mode : database.difficulty_modes)
    if (!mode.start_locked || RECORDS().check_difficulty_unlocked(mode.nid)) modes.push_back(&mode);
  return modes;
}

}  // namespace qv
