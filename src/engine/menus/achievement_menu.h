#pragma once
// AchievementMenu: the list of the game's achievements, one row per
// achievement, each as high as its title line plus its description lines;
// the rows stack downward, so their places follow their heights. Without
// achievements the table's grey "Nothing" row.

#include <vector>

#include "engine/menus/table_menu.h"

namespace qv::menus {

class AchievementMenu : public Table {
 public:
  AchievementMenu(GameState& game, const std::vector<const Achievement*>& achievements, std::pair<int, int> layout,
                  MenuPlacement topleft, std::optional<std::string> background = std::string("menu_bg_base"));

  // The rows' heights over every achievement, each rounded down to a
  // multiple of 8, plus 8.
  int get_menu_height() const override;

 protected:
  void fill_cells(std::vector<RowRect>& cells) const override;
};

}  // namespace qv::menus
