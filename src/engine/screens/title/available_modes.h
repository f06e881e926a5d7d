#pragma once
// The difficulty modes a new game may be started in: the database's modes,
// in order, that are not locked at start or that the cross-save records
// have unlocked.

#include <vector>

namespace qv {

class Database;
struct DifficultyModePrefab;

std::vector<const DifficultyModePrefab*> available_modes(const Database& database);

}  // namespace qv
