#pragma once
// PrepItemsState ("prep_items", "base_items", "supply_items"): one unit's
// inventory beside the convoy's weapon-type pages. The unit stores, takes,
// swaps, uses and restocks items; every move is an action. It opens from
// "Items" of the management action table ("base_items" from the base,
// which brings the base song back on each return) and from the "Supply"
// command or `open_convoy` ("supply_items": no "Use", and the pages hold
// other units' items only when the memory's "include_other_units" asked).
//
// Its sub-states: "free" (the cursor roams), "owner_item" and "convoy_item"
// (a small menu of what may be done with the inventory or convoy item
// chosen), "trade_convoy" and "trade_inventory" (the first item of a swap
// is chosen; the cursor is held on the other side to choose the second).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/screens/manage/manage_screen.h"

namespace qv {

class ItemObject;

namespace menus {
class Choice;
class Convoy;
}  // namespace menus

class PrepItemsState final : public ManageScreen {
 public:
  enum class Mode { Free, OwnerItem, ConvoyItem, TradeConvoy, TradeInventory };

  PrepItemsState(std::string name, GameContext& context, MemoryObjects& objects);
  ~PrepItemsState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  // "free", "owner_item", "convoy_item", "trade_convoy" or "trade_inventory".
  std::string_view state() const;
  menus::Convoy* menu() const { return convoy_.get(); }
  menus::Choice* sub_menu() const { return sub_menu_.get(); }

 private:
  using ItemPtr = std::shared_ptr<ItemObject>;

  bool supply() const { return name() == "supply_items"; }
  // The held directions and the mouse: the sub-menu's while it is open,
  // else the convoy menu's.
  void move();
  void select();
  void select_free();
  void act_on_owner_item(const std::string& choice);
  void act_on_convoy_item(const std::string& choice);
  void trade();
  void back();
  // The item under the convoy cursor goes to the unit, from its holder
  // when another unit carries it.
  void take(const ItemPtr& item);
  void use(const ItemPtr& item);
  // The small menu of what may be done, `rows` high at (x, y).
  void open_sub_menu(Mode mode, const std::vector<std::string>& rows, int x, int y);
  void to_free();
  void refresh();
  // Marks, with a still cursor, the first item of a swap while the cursor
  // chooses the second on the other side; cleared by `to_free`.
  void hold_first_of_swap();

  std::shared_ptr<UnitObject> unit_;
  std::unique_ptr<menus::Convoy> convoy_;
  Mode mode_ = Mode::Free;
  std::unique_ptr<menus::Choice> sub_menu_;
  bool proceed_with_targets_item_ = false;
};

}  // namespace qv
