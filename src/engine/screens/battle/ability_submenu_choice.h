#pragma once
// What the action menu hands the ability submenu ("ability_submenu_choice")
// for an extra-ability category or the combat arts: the rows to show with
// their help texts, what to do each time the submenu becomes the top, and
// what choosing row `index` does for the unit. It travels in the screens'
// object slot under "ability_submenu_choice" and is read once.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/menus/menu_value.h"

namespace qv {

class UnitObject;

struct AbilitySubmenuChoice {
  // Items (extra abilities) or art skills (combat arts), in menu order.
  MenuValues options;
  std::vector<std::string> helps;
  std::function<void(UnitObject&)> begin;
  std::function<void(UnitObject&, std::size_t index)> select;
};

}  // namespace qv
