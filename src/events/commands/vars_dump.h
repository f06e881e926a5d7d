#pragma once
// The variables dump an author asks for: the level and game variables as
// one line of JSON, {"level_vars": {...}, "game_vars": {...}}, with ", " and
// ": " between items and every character beyond ASCII written \uXXXX.
// Lists, tuples and sets become arrays; a value JSON cannot carry becomes
// null with an error naming its path ("game_vars.gold", "level_vars.a[0]",
// "{i}" for a set's element). A dictionary key that is no text, number,
// boolean or null fails the whole dump (std::runtime_error).

#include <string>

namespace qv {

class PrimitiveCounter;

std::string dump_vars_json(const PrimitiveCounter& level_vars, const PrimitiveCounter& game_vars);

}  // namespace qv
