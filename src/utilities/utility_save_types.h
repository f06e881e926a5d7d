#pragma once
// The records and enumerations of the utilities that travel in saves: the
// game and level variable store, and the utilities' enumerations, whose
// members scripts may keep in those variables.

namespace qv {

class SaveTypes;

void register_utility_save_types(SaveTypes& types);

}  // namespace qv
