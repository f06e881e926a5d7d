#pragma once
// BaseAchievementState ("base_achievement"): the list of the game's
// achievements under a title counting the completed ones against all of
// them, hidden ones included. The cursor keys and the mouse scroll the
// list; BACK fades back. It changes nothing.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"

namespace qv {

class GameContext;
class MemoryObjects;
class PanoramaBackground;

namespace menus {
class AchievementMenu;
}

class BaseAchievementState final : public State {
 public:
  BaseAchievementState(std::string name, GameContext& context, MemoryObjects& objects);
  ~BaseAchievementState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const menus::AchievementMenu* menu() const { return menu_.get(); }
  // "Unlocked: c / n".
  std::string title() const;

 private:
  GameContext& context_;
  MemoryObjects& objects_;
  FluidScroll fluid_;
  std::shared_ptr<PanoramaBackground> bg_;
  std::shared_ptr<menus::AchievementMenu> menu_;
};

}  // namespace qv
