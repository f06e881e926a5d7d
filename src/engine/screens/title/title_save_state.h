#pragma once
// TitleSaveState: the slot list on which the player saves, over a fresh
// title picture. Under "title_save" (after a level, or outside any level)
// the save, or BACK, goes on to the next level or the overworld; under
// "in_chapter_save" (mid-chapter) it returns to the screen beneath, and the
// save records the stack without this screen.
//
// Reads in the memory: "save_kind", "force_save" (BACK refused), and
// "_skip_save" (no screen, no save: straight on). A chosen slot's banner is
// renamed and coloured at once and flickers from 100 to 200 ms; 1250 ms
// after the choice the save is made and the screen leaves, once. A slot
// that holds a save (or a damaged file) is only saved over once the player
// confirms "Overwrite" beside it; "Back" or BACK returns to the list.

#include <cstdint>
#include <memory>
#include <optional>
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
class Choice;
}

class TitleSaveState : public State {
 public:
  static constexpr std::int64_t kSaveDelayMs = 1250;

  TitleSaveState(std::string name, GameContext& context, MemoryObjects& objects);
  ~TitleSaveState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  // The two ways on from "title_save": the level named by
  // "_next_level_nid", or the overworld; each saves to the highlighted slot
  // first when asked.
  void go_to_next_level(bool make_save = true);
  void go_to_overworld(bool make_save = true);

  const menus::ChapterSelect* menu() const { return menu_.get(); }
  // Whether the Overwrite / Back question is open.
  bool confirming() const { return overwrite_menu_ != nullptr; }
  std::int64_t wait_time() const { return wait_time_; }

 private:
  bool in_chapter() const { return name() == "in_chapter_save"; }
  bool should_go_to_overworld() const;
  // On to the next level or the overworld as the game variables say; with
  // neither to go to, the overworld when the project has one, else the
  // title, so the stack never runs empty.
  void move_on(bool make_save);
  void select();
  void take_overwrite_input(std::string_view event);
  // Saves to the highlighted slot with the saved stack given.
  void save_to_slot(const Value& stack);
  // Leaves through a fade: this screen is popped and `next` pushed.
  void leave_to(const std::string& next);

  GameContext& context_;
  MemoryObjects& objects_;
  std::vector<SaveSlot> slots_;
  std::shared_ptr<menus::ChapterSelect> menu_;
  std::unique_ptr<menus::Choice> overwrite_menu_;
  // None on the skip path, which takes no input.
  std::optional<FluidScroll> fluid_;
  TitleScenery scenery_;
  std::int64_t wait_time_ = 0;
  bool leave_flag_ = false;
};

}  // namespace qv
