/*
 * Builds the list of headings, choosing each row's font from its text and placing the cursor on
 * the first row that can be selected.
 */
#include "engine/screens/credits/credit_menu.h"

#include <utility>

#include "engine/graphics/text/text_render.h"
#include "engine/menus/options/text_rows.h"

namespace qv {

namespace {

constexpr int NARROW_ABOVE = 66;

}  // namespace

CreditOption::CreditOption(int index, std::string label) : MenuRow(index), text(std::move(label)) {
  font = menu_options::font_for(text, NARROW_ABOVE);
}

void CreditOption::draw(Surface& surf, int x, int y) {
  std::vector<std::string> fonts{font};
  render_text(surf, fonts, {text}, {color ? *color : std::string()}, {x + 6, y});
}

CreditMenu::CreditMenu(GameState& game, const std::vector<std::string>& options, const std::vector<bool>& ignore)
    : Choice(game, nullptr, menus::MenuPlacement::at(4, 4), std::string("menu_bg_brown"), NoRows{}) {
  gem = menus::Gem::BROWN;
  shimmer = 3;
  for (std::size_t i = 0; i < options.size(); ++i) {
    auto row = std::make_unique<CreditOption>(static_cast<int>(i), options[i]);
    // An `ignore` list shorter than the options leaves the remaining rows selectable.
    if (i < ignore.size() && ignore[i]) {
      row->ignore = true;
      row->color = "yellow";
    }
    // The parameter hides the menu's own `options`, so `this->` is needed to reach the member.
    this->options.push_back(std::move(row));
  }
  set_limit(ROWS);
  pad_to_limit(84);
  // The cursor rests on the first heading, never on a category.
  for (int i = 0; i < num_options(); ++i) {
    // If every row is a category, the cursor is not moved.
    if (!option(i).ignore) {
      move_to(i);
      break;
    }
  }
}

}  // namespace qv
