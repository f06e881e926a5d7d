#pragma once
// CantoWaitState ("canto_wait"): the small menu after a move made after
// acting or with extra movement: "Supply" when a convoy is in reach, and
// "Wait". BACK takes the move back and returns to the move screen below;
// it never returns to the free cursor.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/map_state.h"

namespace qv {

class GameContext;
class UnitObject;

namespace menus {
class Choice;
}

class CantoWaitState final : public MapState {
 public:
  CantoWaitState(std::string name, GameContext& context);
  ~CantoWaitState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const menus::Choice* menu() const { return menu_.get(); }

 private:
  void choose(std::string_view option);
  void back();

  GameContext& game_context_;
  std::shared_ptr<UnitObject> unit_;
  std::unique_ptr<menus::Choice> menu_;
};

}  // namespace qv
