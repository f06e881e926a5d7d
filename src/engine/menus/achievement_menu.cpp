/*
 * Builds one table row per achievement and places the visible rows by adding up their heights, so
 * a long description pushes the rows below it down.
 */
#include "engine/menus/achievement_menu.h"

#include <algorithm>

#include "engine/menus/options/text_rows.h"

namespace qv::menus {

namespace {

// Drops the remainder, so 23 becomes 16 and 24 stays 24.
int down_to_eight(int n) { return n - n % 8; }

// Null pointers are left out, so row indices count only the achievements kept and can differ from
// positions in the input.
MenuValues achievement_values(const std::vector<const Achievement*>& achievements) {
  MenuValues values;
  values.reserve(achievements.size());
  for (const Achievement* achievement : achievements)
    if (achievement) values.emplace_back(achievement);
  return values;
}

}  // namespace

AchievementMenu::AchievementMenu(GameState& game, const std::vector<const Achievement*>& achievements,
                                 std::pair<int, int> layout, MenuPlacement placement,
                                 std::optional<std::string> window)
    : Table(game, nullptr, achievement_values(achievements), layout, placement, std::move(window)) {}

int AchievementMenu::get_menu_height() const {
  int height = 8;
  for (const auto& row : options) height += down_to_eight(row->height());
  return height;
}

void AchievementMenu::fill_cells(std::vector<RowRect>& rects) const {
  rects.clear();
  const engine::Point p = get_topleft();
  int widest = 0;
  for (const auto& row : options) widest = std::max(widest, down_to_eight(row->width()));
  // Scroll counts rows, not options: with scroll 3, rows 4 and one column, indices 3 to 6 are
  // placed, fewer if the list ends.
  const int first = scroll * columns;
  const int last = std::min(num_options(), (scroll + rows) * columns);
  int top = p.y + 4;
  for (int i = first; i < last; ++i) {
    const int h = option(i).height();
    rects.push_back({i, {p.x + (i % columns) * widest, top, widest, h}});
    top += h;
  }
}

}  // namespace qv::menus
