#pragma once
// ItemTargetingState ("item_targeting"): over combat targeting, for an
// item that acts on one of the target's items, the list of the target's
// items the item may act on. The choice (nothing for the greyed "Nothing"
// row) is recorded in the item's data under "target_item" for the combat;
// BACK leaves combat targeting as well, back to where the item was chosen.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"

namespace qv {

class GameContext;
class ItemObject;
class UnitObject;

namespace menus {
class Choice;
}

class ItemTargetingState final : public State {
 public:
  ItemTargetingState(std::string name, GameContext& context);
  ~ItemTargetingState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;
  void end() override;

  menus::Choice* menu() const { return menu_.get(); }
  // The item whose target item is chosen (a sequence item's sub-item).
  const std::shared_ptr<ItemObject>& item() const { return item_; }

 private:
  GameContext& game_context_;
  FluidScroll fluid_;
  std::shared_ptr<UnitObject> cur_unit_;
  std::shared_ptr<ItemObject> item_;
  std::shared_ptr<ItemObject> parent_item_;
  std::shared_ptr<UnitObject> target_;
  std::unique_ptr<menus::Choice> menu_;
};

}  // namespace qv
