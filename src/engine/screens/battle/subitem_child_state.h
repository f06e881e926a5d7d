#pragma once
// SubItemChildState ("subitem_child"): the sub-items of a multi-item,
// reached with "Expand", beside the menu it was opened from. A multi-item
// with `multi_item_hides_unavailable` lists only the sub-items the unit
// may use now. BACK returns to the inventory list.

#include <memory>
#include <string>

#include "engine/screens/battle/item_list_screen.h"

namespace qv {

class SubItemChildState final : public ItemListScreen {
 public:
  SubItemChildState(std::string name, GameContext& context);

  HookResult start() override;
  Surface draw(Surface surface) override;

 private:
  MenuValues rows() const override;
  bool sub_items() const override { return true; }
  void leave() override;

  std::shared_ptr<ItemObject> parent_item_;
};

}  // namespace qv
