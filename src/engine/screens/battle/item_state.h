#pragma once
// ItemState ("item"): the commanded unit's inventory, reached with "Item"
// from the action menu, with the description panel of the current item.

#include <string>

#include "engine/screens/battle/item_list_screen.h"

namespace qv {

class ItemState final : public ItemListScreen {
 public:
  ItemState(std::string name, GameContext& context);

  HookResult start() override;
  Surface draw(Surface surface) override;

 private:
  MenuValues rows() const override;
  bool sub_items() const override { return false; }
  void leave() override;
};

}  // namespace qv
