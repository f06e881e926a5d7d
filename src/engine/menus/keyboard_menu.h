#pragma once
// KeyboardMenu: the on-screen keyboard of the text-entry screen, a grid of
// characters in 26 columns (7 rows visible) on the panel "NamingScreen",
// with a prompt, the name typed so far and an underscore at the next place
// while the name is shorter than its limit. Keys and the name's length are
// counted in characters (code points), not bytes. The entry screen checks
// the limit and the legality of a key before it calls updateName.

#include <string>
#include <vector>

#include "engine/menus/table_menu.h"

namespace qv::menus {

class KeyboardMenu : public Table {
 public:
  static constexpr int COLUMNS = 26;
  static constexpr int VISIBLE_ROWS = 7;

  KeyboardMenu(GameState& game, std::string header, int character_limit = 16,
               std::vector<std::string> illegal_characters = {});

  // The grid's characters in grid order: the groups not left out, each in
  // its own order. None when every group is left out.
  std::vector<std::string> all_legal_characters() const;
  // "back" takes the last character off, "space" adds a space, anything
  // else is added as it is.
  void updateName(const std::string& character);
  // The name's length in characters.
  int name_length() const;
  // Whether the underscore marks the next place.
  bool shows_underscore() const { return name_length() < character_limit; }

  void create_options(const MenuValues& values, const std::vector<std::string>* info = nullptr) override;
  Surface& draw(Surface& surf) override;

  std::string header;
  int character_limit;
  std::vector<std::string> illegal_characters;
  std::string name;

 protected:
  void fill_cells(std::vector<RowRect>& cells) const override;
};

}  // namespace qv::menus
