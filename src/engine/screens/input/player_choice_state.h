#pragma once
// PlayerChoiceState ("player_choice"): the grid of choices an event opens
// over the map. A pick goes into the record's game variable (and
// "_last_choice") through recorded actions, may start an event on each
// pick, and closes the screen unless it persists; the entry under the
// cursor is written to "<nid>_choice_hover" after every other input.
// A choice list read from a function is read again every frame.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/map_state.h"

namespace qv {

class GameContext;
class HelpBox;
struct OpenChoiceScreens;
struct PlayerChoice;

namespace menus {
class GridChoiceMenu;
}

class PlayerChoiceState final : public MapState {
 public:
  PlayerChoiceState(std::string name, GameContext& context);
  ~PlayerChoiceState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  // Stores the pick and starts the events on choose.
  void choose(const std::string& selection);
  // Forgets the pick, so the screen stays open.
  void unchoose() { *made_choice_ = false; }

  const menus::GridChoiceMenu* menu() const { return menu_.get(); }
  const std::vector<std::string>& values() const { return values_; }
  bool info_shown() const { return info_flag_; }

 private:
  void process_data(const std::vector<std::string>& options);
  void create_help_boxes();
  // Moves the cursor by the one direction due this frame, if any.
  void move_cursor();
  std::string hovered_value() const;
  void start_events_on_choose();

  GameContext& game_context_;
  std::shared_ptr<PlayerChoice> choice_;
  std::vector<std::string> options_;
  std::vector<std::string> values_;
  std::vector<std::string> displays_;
  std::unique_ptr<menus::GridChoiceMenu> menu_;
  // Borrowed from the menu's options, rebuilt with them; empty for types
  // without help.
  std::vector<HelpBox*> help_boxes_;
  // Shared with the undo an event on choose may call.
  std::shared_ptr<bool> made_choice_ = std::make_shared<bool>(false);
  bool info_flag_ = false;
  std::shared_ptr<OpenChoiceScreens> open_screens_;
};

}  // namespace qv
