#pragma once
// The six actions the management screens offer for one unit, two per row:
// "Trade", "Restock", "Give all", "Optimize" (or "Repair" with the
// `repair_shop` constant), "Use" (or "Items" with a convoy) and "Market",
// with the rules that grey them out.

#include <array>
#include <cstddef>
#include <string>

namespace qv {

class GameState;
class UnitObject;

inline constexpr std::size_t kManageActionCount = 6;

struct ManageActions {
  std::array<std::string, kManageActionCount> names;
  std::array<bool, kManageActionCount> disabled{};
};

// The cells for `unit`; `base_screen` reads the base's market switch
// instead of the preparation's.
ManageActions manage_actions(GameState& game, UnitObject& unit, bool base_screen);

}  // namespace qv
