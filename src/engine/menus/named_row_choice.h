#pragma once
// A choice menu of named rows, the kind the option menus over a map show:
// each row its text and help key; a greyed row is drawn grey and the cursor
// passes over it. The menu has no owner and takes its default place.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class GameState;

namespace menus {

class Choice;

struct NamedRow {
  std::string name;
  std::string help;
  bool disabled = false;
  // The event a project's own row starts.
  std::optional<std::string> event;
};

std::shared_ptr<Choice> make_named_row_choice(GameState& game, const std::vector<NamedRow>& rows);

}  // namespace menus
}  // namespace qv
