#pragma once
// The fight report of qv_board: one unit of the started level attacks
// another from a free tile beside it, and the report shows both sides'
// figures and every phase the combat phase solver makes of it, with the
// draws of the combat stream it took, each strike's outcome and damage,
// and the hit points left.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace qv::tools {

struct FightOptions {
  std::string attacker;
  std::string defender;
  // The hit-roll mode set directly (else the difficulty's).
  std::optional<std::string> mode;
  // The combat stream's state before the combat (else the game's).
  std::optional<std::int64_t> state;
  // The combat script's tokens.
  std::vector<std::string> script;
};

// Reports the fight; false, with a message on the standard error stream,
// when it cannot take place.
bool report_fight(std::ostream& out, const FightOptions& options);

// "hit1, MISS2" -> {"hit1", "MISS2"}: split at commas, each trimmed.
std::vector<std::string> split_script(const std::string& text);

}  // namespace qv::tools
