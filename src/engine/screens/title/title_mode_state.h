#pragma once
// TitleModeState ("title_mode"): the new game's questions, each a list of
// banners with a description beside it: the difficulty (when more than
// one mode is available), then permadeath and growths when the chosen
// mode leaves them to the player. Every step forward or back is a fade to
// black and back; BACK from the first question returns to the main menu,
// the last answer opens the slot list.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"
#include "engine/screens/title/title_scenery.h"

namespace qv {

class DialogBox;
class GameContext;
class MemoryObjects;
struct DifficultyModePrefab;

namespace menus {
class ModeSelect;
}

class TitleModeState final : public State {
 public:
  enum class SubState { difficulty_setup, difficulty_wait, death_setup, death_wait, growth_setup, growth_wait };

  TitleModeState(std::string name, GameContext& context, MemoryObjects& objects);
  ~TitleModeState() override;

  // More than one mode is available.
  bool difficulty_choice() const { return mode_choices_.size() > 1; }

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  // The description of the highlighted entry: "<entry>_desc" evaluated and
  // translated with the entry as `self`.
  void update_dialog();

  SubState sub_state() const { return state_; }
  const menus::ModeSelect* menu() const { return menu_.get(); }
  const DialogBox* description() const { return dialog_.get(); }

 private:
  // Makes `mode` the game's mode and both choice flags its own.
  void choose_mode(const DifficultyModePrefab& mode);
  void show_menu(const std::vector<std::string>& entries, SubState waiting);
  void to_slot_list(bool fast);
  void fade_to(SubState setup);

  GameContext& context_;
  MemoryObjects& objects_;
  std::vector<const DifficultyModePrefab*> mode_choices_;
  bool permadeath_choice_ = true;
  bool growths_choice_ = true;
  SubState state_ = SubState::difficulty_setup;
  std::unique_ptr<menus::ModeSelect> menu_;
  std::unique_ptr<DialogBox> dialog_;
  Surface label_;
  FluidScroll fluid_{128};
  TitleScenery scenery_;
};

}  // namespace qv
