/*
 * Builds a choice menu by splitting the rows into parallel lists. Each list gets one entry per
 * row, in the same order, so an index means the same row in all four. A row's event is not passed
 * to the menu.
 */
#include "engine/menus/named_row_choice.h"

#include "engine/menus/choice_menu.h"

namespace qv::menus {

std::shared_ptr<Choice> make_named_row_choice(GameState& game, const std::vector<NamedRow>& rows) {
  MenuValues values;
  std::vector<std::string> helps;
  std::vector<bool> ignore;
  std::vector<ColorName> colours;
  for (const NamedRow& row : rows) {
    values.emplace_back(row.name);
    helps.push_back(row.help);
    ignore.push_back(row.disabled);
    colours.push_back(row.disabled ? "grey" : "white");
  }
  auto menu = std::make_shared<Choice>(game, nullptr, values, MenuPlacement{}, std::string("menu_bg_base"), &helps);
  menu->set_color(colours);
  menu->set_ignore(ignore);
  return menu;
}

}  // namespace qv::menus
