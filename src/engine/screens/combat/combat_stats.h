#pragma once
// The figures a side's bar shows in a full-screen fight.

#include <array>
#include <optional>

namespace qv {

// Hit, damage, crit; an unset one shows "--".
using CombatStats = std::array<std::optional<int>, 3>;

}  // namespace qv
