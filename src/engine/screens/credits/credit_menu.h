#pragma once
// The credits screen's list of headings: a brown window at (4, 4) showing
// nine rows at a time, category rows in yellow that the cursor passes
// over, long headings in the narrow font.

#include <string>
#include <vector>

#include "engine/menus/choice_menu.h"
#include "engine/menus/options/menu_row.h"

namespace qv {

class CreditOption final : public menu_options::MenuRow {
 public:
  CreditOption(int index, std::string text);
  MenuValue get() const override { return text; }
  int width() const override { return 84; }
  void draw(Surface& surf, int x, int y) override;

  std::string text;
};

class CreditMenu final : public menus::Choice {
 public:
  static constexpr int ROWS = 9;

  // One row per option; `ignore` marks the category rows.
  CreditMenu(GameState& game, const std::vector<std::string>& options, const std::vector<bool>& ignore);

  int get_menu_width() const override { return 80; }
};

}  // namespace qv
