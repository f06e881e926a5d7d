#pragma once
// PrepUseState ("prep_use"): uses the unit's items that may be used
// outside battle. Each use pushes its combat (or first the choice of a
// target item) above the screen; back on top the rows are made again, and
// the screen closes itself once nothing usable remains.

#include <memory>
#include <string>

#include "engine/screens/manage/unit_items_screen.h"

namespace qv {

class PrepUseState final : public UnitItemsScreen {
 public:
  PrepUseState(std::string name, GameContext& context, MemoryObjects& objects);
  ~PrepUseState() override;

  HookResult start() override;
  HookResult begin() override;

 private:
  bool can_act_on(UnitObject& unit, ItemObject& item) const override;
  void act_on(const std::shared_ptr<ItemObject>& item) override;

  // A target item is being chosen above this screen.
  bool proceed_with_targets_item_ = false;
};

}  // namespace qv
