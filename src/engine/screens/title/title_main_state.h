#pragma once
// TitleMainState ("title_main"): the main menu over the title picture.
// Its entries depend on the saves present: "Continue" with a suspend,
// "Load Game" and "Restart Level" with a used slot, then "New Game" and
// "Extras". The column slides in from the left and out again before the
// chosen screen opens; Continue fades to black and resumes the suspend.
// The first of Load Game, Restart Level and New Game chosen while a
// suspend exists warns that the suspend will go.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"
#include "engine/screens/title/title_scenery.h"

namespace qv {

class GameContext;
class MemoryObjects;

namespace menus {
class Main;
}

class TitleMainState final : public State {
 public:
  enum class SubState { transition_in, normal, transition_out, alert, wait };

  TitleMainState(std::string name, GameContext& context, MemoryObjects& objects);
  ~TitleMainState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  // Loads the suspend save over the title and removes its summary.
  void continue_suspend();

  SubState sub_state() const { return state_; }
  int position_x() const { return position_x_; }
  const menus::Main* menu() const { return menu_.get(); }

 private:
  void act_on_selection();
  // Opens the mode screen, or the slot list when there is nothing to
  // choose.
  void route_new_game();

  GameContext& context_;
  MemoryObjects& objects_;
  std::unique_ptr<menus::Main> menu_;
  FluidScroll fluid_{128};
  TitleScenery scenery_;
  SubState state_ = SubState::transition_in;
  int position_x_ = -120;
  int transition_ = 100;
  bool banner_flag_ = false;
  std::string selection_;
  Surface veil_;
};

}  // namespace qv
