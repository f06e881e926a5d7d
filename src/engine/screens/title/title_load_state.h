#pragma once
// TitleLoadState ("title_load"): the save slots as banners sliding in from
// the right over the title picture, the newest one highlighted; SELECT
// loads the chosen save and shows it on the wait screen before play. It is
// the base of the other slot lists (restart, all saves, the new game's
// slot list) and of the extras menu, which share its slide, drawing and
// way back (slide out to the right, then pop).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"
#include "engine/game/save_slots.h"
#include "engine/screens/title/title_scenery.h"

namespace qv {

class GameContext;
class MemoryObjects;

namespace menus {
class ChapterSelect;
class Main;
}  // namespace menus

class TitleLoadState : public State {
 public:
  enum class SubState { transition_in, normal, transition_out };

  TitleLoadState(std::string name, GameContext& context, MemoryObjects& objects);
  ~TitleLoadState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;
  // Leaves the screen once it has slid out.
  virtual void back();

  SubState sub_state() const { return state_; }
  int position_x() const { return position_x_; }
  const menus::Main* menu() const { return menu_.get(); }
  const std::vector<SaveSlot>& slots() const { return slots_; }

 protected:
  // The slots listed: the numbered ones.
  virtual std::vector<SaveSlot> get_slots();
  // SELECT on the highlighted row, in `normal`.
  virtual void select(int index);
  // Builds the slot banners of `slots_`, names and colours as saved.
  void build_slot_menu();
  // Hands the slot menu to the wait screen and opens it over the game the
  // stack now holds.
  void open_wait_screen();
  void slide_in_from_right();

  GameContext& context_;
  MemoryObjects& objects_;
  std::vector<SaveSlot> slots_;
  // Shared: the confirmation and the wait screen draw it too.
  std::shared_ptr<menus::Main> menu_;
  // The same menu as banners of slots (null for the extras menu).
  std::shared_ptr<menus::ChapterSelect> slot_menu_;
  FluidScroll fluid_{128};
  TitleScenery scenery_;
  SubState state_ = SubState::transition_in;
  int position_x_ = 360;
};

// Loads the slot's save and opens the game it holds: a "start" save begins
// its level afresh, an "overworld" save shows the overworld, any other
// resumes as saved. False (nothing changed) when the save does not load.
bool load_and_open(GameContext& context, SaveSlot& slot);

// Starts the level of the game variable "_next_level_nid" afresh behind
// the loading screen, or shows the overworld when the game names no level
// (a game begun on the overworld).
void start_saved_level(GameContext& context);

// Shows the overworld of a loaded "overworld" save: pushed unless the saved
// stack already ends in it.
void open_saved_overworld(GameContext& context);

}  // namespace qv
