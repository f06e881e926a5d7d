#pragma once
// What an event hands the party transfer screen under "party_transfer" in
// the game's memory objects: the two parties the player splits units
// between, the units that must stay where they are, and each side's
// caption and size limit.

#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct PartyTransfer {
  static constexpr std::string_view memory_key = "party_transfer";

  // Nids of parties that exist (the command makes a missing one).
  std::string top_party;
  std::string bottom_party;
  // Nids of the units that keep their party.
  std::vector<std::string> fixed_units;
  std::string top_name;
  std::string bottom_name;
  int top_limit = 0;  // 0: no limit
  int bottom_limit = 0;
};

}  // namespace qv
