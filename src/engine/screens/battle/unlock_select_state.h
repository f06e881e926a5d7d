#pragma once
// UnlockSelectState ("unlock_select"): the player picks which of a unit's
// items opens a lock when more than one could. The paused event reads the
// choice from the memory's `unlock_item`. The choice cannot be refused.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/map_state.h"

namespace qv {

class GameContext;
class ItemObject;
class UnitObject;

namespace hud {
class ItemDescriptionPanel;
}
namespace menus {
class Choice;
}

class UnlockSelectState final : public MapState {
 public:
  UnlockSelectState(std::string name, GameContext& context);
  ~UnlockSelectState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  menus::Choice* menu() const { return menu_.get(); }

 private:
  std::shared_ptr<ItemObject> current_item() const;

  GameContext& game_context_;
  std::shared_ptr<UnitObject> unit_;
  std::unique_ptr<menus::Choice> menu_;
  std::unique_ptr<hud::ItemDescriptionPanel> panel_;
};

}  // namespace qv
