#pragma once
// RepairShopState ("repair_shop"): the unit's items with their repair
// prices; paying restores an item's uses. Opened by "Repair" on the
// management screens. It shares the shop's backdrop, speech, portrait and
// money; it never marks the unit as having attacked.

#include <memory>
#include <string>
#include <string_view>

#include "engine/screens/shop/shop_state.h"

namespace qv {

namespace menus {
class RepairShop;
}

class RepairShopState final : public ShopState {
 public:
  RepairShopState(std::string name, GameContext& context, MemoryObjects& objects);
  ~RepairShopState() override;

  HookResult start() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  menus::RepairShop* menu() const { return menu_.get(); }

 private:
  void repair();
  // Greys every item that cannot be repaired.
  void grey_items();

  std::shared_ptr<menus::RepairShop> menu_;
};

}  // namespace qv
