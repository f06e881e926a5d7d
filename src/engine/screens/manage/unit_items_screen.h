#pragma once
// UnitItemsScreen: what the restock and use screens share. Pushed from a
// unit's action table, each lists the unit ("current_unit") in an
// inventory column at (6, 72) over the shared unit table, with a row open
// only for an item the screen can act on. UP and DOWN move among the open
// rows, SELECT acts on the item under the cursor, BACK closes the screen
// and INFO toggles the item's help box.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/screens/manage/manage_screen.h"

namespace qv {

class ItemObject;

namespace menus {
class Inventory;
}

class UnitItemsScreen : public ManageScreen {
 public:
  ~UnitItemsScreen() override;

  HookResult start() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  // One flag per row of the inventory column: true where the screen cannot
  // act (empty slots included).
  std::vector<bool> get_ignore() const;
  menus::Inventory* menu() const { return inventory_.get(); }
  const std::shared_ptr<UnitObject>& unit() const { return unit_; }

 protected:
  UnitItemsScreen(std::string name, GameContext& context, MemoryObjects& objects);

  // Whether SELECT on this item of the unit does something.
  virtual bool can_act_on(UnitObject& unit, ItemObject& item) const = 0;
  // SELECT on an open row; the sound is played already.
  virtual void act_on(const std::shared_ptr<ItemObject>& item) = 0;

  // The rows made again from the unit's items and closed where the screen
  // cannot act, which puts the cursor on the first open row; false when
  // none is open.
  bool refresh_rows();

  std::shared_ptr<UnitObject> unit_;
  std::unique_ptr<menus::Inventory> inventory_;
};

}  // namespace qv
