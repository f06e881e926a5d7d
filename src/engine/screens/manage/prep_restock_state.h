#pragma once
// PrepRestockState ("prep_restock"): refills the unit's worn items from
// spare copies in the convoy, one SELECT an item. Only items that can be
// refilled are open; the screen closes itself after its last refill.

#include <memory>
#include <string>

#include "engine/screens/manage/unit_items_screen.h"

namespace qv {

class PrepRestockState final : public UnitItemsScreen {
 public:
  PrepRestockState(std::string name, GameContext& context, MemoryObjects& objects);
  ~PrepRestockState() override;

 private:
  bool can_act_on(UnitObject& unit, ItemObject& item) const override;
  void act_on(const std::shared_ptr<ItemObject>& item) override;
};

}  // namespace qv
